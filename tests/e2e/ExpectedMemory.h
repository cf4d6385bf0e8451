// What a chip's Flash and EEPROM hold after a run that ended well, worked out
// from the memory before the run and the bytes of the programmed file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/EraseOption.h"
#include "tests/support/firmware/FirmwareChips.h"

using Bytes = std::vector<std::uint8_t>;
// The bytes a file gives, by address.
using FileBytes = std::map<std::uint32_t, std::uint8_t>;

// Read by avr-sim's own reader, not by the tool's.
FileBytes HexFileBytes(const std::string& path);

// `before` with `file` written into the application section of `chip`: in
// page erase the pages the file touches read 0xFF where it gives nothing, in
// full erase the whole section does, in overwrite every other byte keeps its
// value. The boot section never changes.
Bytes ExpectedFlash(const Bytes& before, const FileBytes& file, const FirmwareChip& chip, EraseMode mode);

// `before` with `file` written: in full erase every other byte reads 0xFF. In
// overwrite a block that the file leaves gaps in keeps its other bytes, but the
// last block goes out plain when the file gives every byte of it up to its
// end, and then reads 0xFF past that end.
Bytes ExpectedEeprom(const Bytes& before, const FileBytes& file, EraseMode mode);

// The memory loaded from HEX files over erased (0xFF) cells.
Bytes LoadedMemory(std::size_t size, const std::vector<std::string>& hexFiles);
