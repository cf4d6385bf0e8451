// The board's Flash and EEPROM, and the binary files they are loaded from and
// dumped to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/virtual-board/ChipTable.h"

struct BoardMemory {
    explicit BoardMemory(const Chip& chip);

    std::vector<std::uint8_t> flash;   // erased (0xFF) at power-up
    std::vector<std::uint8_t> eeprom;  // erased (0xFF) at power-up
};

// Copies the file over the start of `memory`. A file longer than the memory is
// refused (std::runtime_error), as is one that cannot be read.
void LoadMemoryFile(const std::string& path, std::vector<std::uint8_t>& memory);

// Writes `memory` to `path` through a temporary file in the same folder and a
// rename, so that a reader sees either the previous dump or the new one whole.
void DumpMemoryFile(const std::string& path, const std::vector<std::uint8_t>& memory);
