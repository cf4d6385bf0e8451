// The bytes an image holds, as runs of consecutive present cells.
#pragma once

#include <cstdint>
#include <functional>

#include "image/ImageBuffer.h"

// A stretch of cells the file gave a byte for, seen in place: an image can
// hold 16 MiB, and a copy of its runs (or of their text) could be more than
// the memory there is.
struct CellRun {
    uint32_t start;
    const uint16_t* cells;  // `count` present cells; each holds its byte in the low 8 bits
    uint32_t count;

    uint8_t Byte(uint32_t offset) const { return static_cast<uint8_t>(cells[offset]); }
};

// Calls `each` for every run, lowest address first, until it returns false.
void ForEachPresentRun(const ImageBuffer& image, const std::function<bool(const CellRun&)>& each);
