/*
 * Looks a simavr core name up in a table the build passes in as a macro; names must match exactly,
 * and an unlisted one gives nullopt, not an error.
 */
#include "tools/avr-sim/BootSection.h"

namespace avrsim {

namespace {

struct BootSectionRow {
    std::string_view mcu;
    std::uint32_t start;
    std::uint32_t size;
};

// {"mcu", start, size} rows, from firmware/bootloader/CMakeLists.txt.
constexpr BootSectionRow kSections[] = {TAVRIN_BOOT_SECTIONS};

}  // namespace

std::optional<BootSection> FindBootSection(std::string_view mcu) {
    for (const BootSectionRow& row : kSections) {
        if (row.mcu == mcu) return BootSection{row.start, row.size};
    }
    return std::nullopt;
}

}  // namespace avrsim
