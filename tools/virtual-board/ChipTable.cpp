#include "tools/virtual-board/ChipTable.h"

#include <array>
#include <bit>

#include "programming/DeviceTable.h"

namespace {

// The board's name on the command line, its boot loader's identity text and
// the tool's device table row that holds its memory sizes. The identity is
// the boot loader's own answer on the line, kept here like the protocol's
// bytes in BootLoader.cpp; the sizes are no part of the conversation, so the
// board takes the tool's.
struct ChipRow {
    std::string_view name;
    std::string_view identity;
    int deviceRow;
};

constexpr std::array<ChipRow, 4> kRows{{
    {"mega88", "BL008810\r\n", 1},
    {"mega168", "BL016810\r\n", 2},
    {"mega328", "BL032810\r\n", 3},
    {"mega128", "BL012810\r\n", 4},
}};

Chip ChipOf(const ChipRow& row) {
    const DeviceInfo& device = DeviceTable[row.deviceRow];
    const std::uint32_t programmable = static_cast<std::uint32_t>(device.flashLast) + 1;
    // The boot section sits at the top of Flash, above flashLast, and AVR
    // Flash comes in powers of two: the whole Flash is the power of two that
    // holds the programmable part (8, 16, 32 and 128 KiB).
    return {row.name,
            row.identity,
            static_cast<std::size_t>(device.pageWords) * 2,
            std::bit_ceil(programmable),
            static_cast<std::uint32_t>(device.flashLast),
            static_cast<std::size_t>(device.eepromSize)};
}

const std::array<Chip, 4>& Chips() {
    static const std::array<Chip, 4> chips{ChipOf(kRows[0]), ChipOf(kRows[1]), ChipOf(kRows[2]), ChipOf(kRows[3])};
    return chips;
}

}  // namespace

const Chip* FindChip(std::string_view name) {
    for (const Chip& chip : Chips()) {
        if (chip.name == name) return &chip;
    }
    return nullptr;
}

std::string_view ChipNames() { return "mega88|mega168|mega328|mega128"; }
