/*
 * Works out memory contents in steps: copy what was there, set the cells that the erase mode
 * clears to 0xFF, then write the file's bytes over them. HEX files come in through HexFileBytes as
 * a map by address, where a later chunk wins over an earlier one at the same address.
 */
#include "tests/e2e/ExpectedMemory.h"

#include <algorithm>

#include "tools/avr-sim/IntelHex.h"

namespace {

// at() throws for an address past the end of the memory.
void WriteFile(Bytes& memory, const FileBytes& file) {
    for (const auto& [address, value] : file) memory.at(address) = value;
}

}  // namespace

FileBytes HexFileBytes(const std::string& path) {
    FileBytes bytes;
    for (const avrsim::HexChunk& chunk : avrsim::ReadIntelHex(path)) {
        for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
            bytes[chunk.address + static_cast<std::uint32_t>(i)] = chunk.bytes[i];
        }
    }
    return bytes;
}

Bytes ExpectedFlash(const Bytes& before, const FileBytes& file, const FirmwareChip& chip, EraseMode mode) {
    Bytes after = before;
    if (mode == ERASE_FULL) std::fill(after.begin(), after.begin() + chip.bootStart, 0xFF);
    if (mode == ERASE_PAGE) {
        for (const auto& entry : file) {
            // With 64-byte pages, address 130 gives page start 128. The pages are all cleared
            // before the file is written, since a clear after a write would wipe bytes already
            // placed.
            const std::uint32_t page = entry.first / chip.pageSize * chip.pageSize;
            std::fill(after.begin() + page, after.begin() + page + chip.pageSize, 0xFF);
        }
    }
    WriteFile(after, file);
    return after;
}

Bytes ExpectedEeprom(const Bytes& before, const FileBytes& file, EraseMode mode) {
    // Overwrite keeps every byte the file does not give, also in the block
    // where the file ends.
    Bytes after = before;
    if (mode == ERASE_FULL) std::fill(after.begin(), after.end(), 0xFF);
    WriteFile(after, file);
    return after;
}

Bytes LoadedMemory(std::size_t size, const std::vector<std::string>& hexFiles) {
    Bytes memory(size, 0xFF);
    for (const std::string& path : hexFiles) WriteFile(memory, HexFileBytes(path));
    return memory;
}
