#include "tools/avr-sim/BootSection.h"

#include <array>
#include <utility>

namespace avrsim {

std::optional<std::uint32_t> BootSectionStart(std::string_view mcu) {
    constexpr std::array<std::pair<std::string_view, std::uint32_t>, 4> kStarts{{
        {"atmega88", 0x1C00},
        {"atmega168", 0x3C00},
        {"atmega328p", 0x7C00},
        {"atmega128", 0x1F800},
    }};
    for (const auto& [name, start] : kStarts) {
        if (name == mcu) return start;
    }
    return std::nullopt;
}

}  // namespace avrsim
