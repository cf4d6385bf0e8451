// Where each chip's boot loader sits: the boot section at the top of Flash,
// sized for the boot loader (1 KiB on the mega88/168/328, 2 KiB on the
// mega128). The rows are the firmware build's own (firmware/bootloader links
// each boot loader at its section and hands the same rows to this library),
// so that avr-sim starts each chip where its boot loader was linked.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace avrsim {

struct BootSection {
    std::uint32_t start;  // byte address: one past the highest byte the PC may program
    std::uint32_t size;   // bytes, up to the end of Flash
};

// The boot section of simavr's core `mcu`, for the chips the boot loader is
// built for.
std::optional<BootSection> FindBootSection(std::string_view mcu);

}  // namespace avrsim
