// The four boards the virtual board can play, and what each chip's boot loader
// knows about its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct Chip {
    std::string_view name;      // as given to --chip
    std::string_view identity;  // reply to "*BTLD"; byte 7 carries the switch port
    std::size_t pageSize;       // Flash page, bytes
    std::size_t flashSize;      // whole Flash, boot section included
    std::uint32_t flashLast;    // highest byte the boot loader lets the PC program
    std::size_t eepromSize;
};

// The chip called `name`, or nullptr.
const Chip* FindChip(std::string_view name);

// The names accepted by FindChip, separated by '|'.
std::string_view ChipNames();
