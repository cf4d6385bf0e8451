// Classifying a page or block of image cells, and building what goes on the
// wire for it.
#pragma once

#include <cstdint>

enum class PageClass {
    Empty,    // every cell absent
    Full,     // every cell present
    Partial,  // some present, some absent
};

inline bool IsPresent(uint16_t cell) {
    return (cell >> 8) == 0x00;
}

PageClass ClassifyCells(const uint16_t* cells, uint32_t count);

// Plain: the `count` data bytes (absent cells give 0xFF). Masked: each cell as
// its data byte then its flag byte (0x00 write, 0xFF keep). Returns the length.
uint32_t BuildPayload(const uint16_t* cells, uint32_t count, bool masked, uint8_t* out);

// Sum of the data bytes modulo 256; flag bytes are not included.
uint8_t DataChecksum(const uint16_t* cells, uint32_t count);
