// What the tests expect of each board, from the boards' data sheets and the
// boot loader's identity texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

struct BoardFacts {
    std::string chip;
    std::string identity;
    std::size_t page;
    std::size_t flashSize;
    std::uint32_t flashLast;
    std::size_t eepromSize;
};

inline const std::array<BoardFacts, 4> kBoards{{
    {"mega88", "BL008810\r\n", 64, 8192, 0x1BFF, 512},
    {"mega168", "BL016810\r\n", 128, 16384, 0x3BFF, 512},
    {"mega328", "BL032810\r\n", 128, 32768, 0x7BFF, 1024},
    {"mega128", "BL012810\r\n", 256, 131072, 0x1F7FF, 4096},
}};

inline std::ostream& operator<<(std::ostream& out, const BoardFacts& facts) { return out << facts.chip; }
