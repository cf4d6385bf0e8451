#include "tools/virtual-board/ChipTable.h"

#include <array>

namespace {

// The boot section sits above flashLast: 1 KiB on the small parts, 2 KiB on the mega128.
constexpr std::array<Chip, 4> kChips{{
    {"mega88", "BL008810\r\n", 64, 8 * 1024, 0x1BFF, 512},
    {"mega168", "BL016810\r\n", 128, 16 * 1024, 0x3BFF, 512},
    {"mega328", "BL032810\r\n", 128, 32 * 1024, 0x7BFF, 1024},
    {"mega128", "BL012810\r\n", 256, 128 * 1024, 0x1F7FF, 4096},
}};

}  // namespace

const Chip* FindChip(std::string_view name) {
    for (const Chip& chip : kChips) {
        if (chip.name == name) return &chip;
    }
    return nullptr;
}

std::string_view ChipNames() { return "mega88|mega168|mega328|mega128"; }
