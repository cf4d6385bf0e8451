// The erase modes of a run, as the window's core and tavrin-cli name them.
#pragma once

#include <cstdint>
#include <ostream>

// The values of m_nFlashErase and m_nEepromErase; EEPROM has no page erase.
enum class EraseMode : std::int32_t { Overwrite = 0, Full = 1, Page = 2 };

// tavrin-cli's --erase value.
const char* EraseOption(EraseMode mode);

inline void PrintTo(EraseMode mode, std::ostream* out) { *out << EraseOption(mode); }
