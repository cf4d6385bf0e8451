// Where each chip's boot loader starts: the first byte above the area the PC
// may program, with the boot section sized for the boot loader (1 KiB on the
// mega88/168/328, 2 KiB on the mega128).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace avrsim {

// The byte address of the boot section of simavr's core `mcu`, for the chips
// the boot loader is built for.
std::optional<std::uint32_t> BootSectionStart(std::string_view mcu);

}  // namespace avrsim
