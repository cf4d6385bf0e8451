// What the tests expect of each board: the memory sizes and identity text of
// the tool's device table, which the board must match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "programming/DeviceTable.h"
#include "tools/virtual-board/ChipTable.h"

struct BoardFacts {
    std::string chip;
    std::string identity;
    std::size_t page;
    std::size_t flashSize;  // whole Flash, boot section included
    std::uint32_t flashLast;
    std::size_t eepromSize;
};

// `chip` as the virtual board calls it, and its device table row. The device
// table knows only what the PC may program; the whole Flash is the chip's.
inline BoardFacts FactsOf(const std::string& chip, int row) {
    const DeviceInfo& device = DeviceTable[row];
    return {chip,
            device.idReply,
            static_cast<std::size_t>(device.pageWords) * 2,
            FindChip(chip)->flashSize,
            static_cast<std::uint32_t>(device.flashLast),
            static_cast<std::size_t>(device.eepromSize)};
}

inline const std::array<BoardFacts, 4> kBoards{
    FactsOf("mega88", 1), FactsOf("mega168", 2), FactsOf("mega328", 3), FactsOf("mega128", 4)};

// The first byte of the boot section, which the board refuses to the PC.
inline std::uint32_t BootStart(const BoardFacts& facts) { return facts.flashLast + 1; }

inline std::ostream& operator<<(std::ostream& out, const BoardFacts& facts) { return out << facts.chip; }
