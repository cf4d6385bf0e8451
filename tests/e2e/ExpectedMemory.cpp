#include "tests/e2e/ExpectedMemory.h"

#include <algorithm>

#include "tools/avr-sim/IntelHex.h"

namespace {

// The EEPROM is written in blocks of 16 bytes on every chip.
constexpr std::uint32_t kEepromBlock = 16;

void WriteFile(Bytes& memory, const FileBytes& file) {
    for (const auto& [address, value] : file) memory.at(address) = value;
}

std::uint32_t FileEnd(const FileBytes& file) { return file.empty() ? 0 : file.rbegin()->first + 1; }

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
    if (mode == EraseMode::Full) std::fill(after.begin(), after.begin() + chip.bootStart, 0xFF);
    if (mode == EraseMode::Page) {
        for (const auto& entry : file) {
            const std::uint32_t page = entry.first / chip.pageSize * chip.pageSize;
            std::fill(after.begin() + page, after.begin() + page + chip.pageSize, 0xFF);
        }
    }
    WriteFile(after, file);
    return after;
}

Bytes ExpectedEeprom(const Bytes& before, const FileBytes& file, EraseMode mode) {
    Bytes after = before;
    if (mode == EraseMode::Full) std::fill(after.begin(), after.end(), 0xFF);
    const std::uint32_t end = FileEnd(file);
    if (mode == EraseMode::Overwrite && end > 0) {
        // The last block's share ends with the file; given whole, it goes out plain.
        const std::uint32_t lastBlock = (end - 1) / kEepromBlock * kEepromBlock;
        const auto given = std::distance(file.lower_bound(lastBlock), file.end());
        if (static_cast<std::uint32_t>(given) == end - lastBlock) {
            const std::size_t blockEnd = std::min<std::size_t>(lastBlock + kEepromBlock, after.size());
            std::fill(after.begin() + end, after.begin() + blockEnd, 0xFF);
        }
    }
    WriteFile(after, file);
    return after;
}

Bytes LoadedMemory(std::size_t size, const std::vector<std::string>& hexFiles) {
    Bytes memory(size, 0xFF);
    for (const std::string& path : hexFiles) WriteFile(memory, HexFileBytes(path));
    return memory;
}
