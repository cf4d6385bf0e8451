// Payloads for the virtual board's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// `count` bytes counting up from `first`, wrapping at 256.
inline std::vector<std::uint8_t> Pattern(std::size_t count, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}
