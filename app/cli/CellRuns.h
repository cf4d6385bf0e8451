// The bytes an image holds, as runs of consecutive present cells.
#pragma once

#include <cstdint>
#include <vector>

#include "image/ImageBuffer.h"

struct CellRun {
    uint32_t start;
    std::vector<uint8_t> bytes;

    bool operator==(const CellRun&) const = default;
};

// Every stretch of cells the file gave a byte for, lowest address first.
std::vector<CellRun> PresentRuns(const ImageBuffer& image);
