// Where a reader puts the bytes of one pass: nowhere in a measuring pass,
// into the image below its capacity in a filling pass.
#pragma once

#include <cstdint>

#include "image/ImageBuffer.h"

class CellWriter {
public:
    // `capacity` is the caller's count of cells the reader may write; an
    // image smaller than that is never written past its end either.
    CellWriter(ImageBuffer* image, uint32_t capacity)
        : cells_(image ? image->Cells() : nullptr),
          limit_(image ? (capacity < image->Count() ? capacity : image->Count()) : 0) {}

    bool Filling() const { return cells_ != nullptr; }

    // Stores a present byte. False, storing nothing, when a filling pass
    // reaches a cell at or beyond the capacity.
    bool Put(uint32_t address, uint8_t value) {
        if (cells_ == nullptr) return true;
        if (address >= limit_) return false;
        cells_[address] = value;
        return true;
    }

    // Marks every cell below the capacity absent; nothing in a measuring pass.
    void ClearAll() {
        for (uint32_t i = 0; i < limit_; ++i) cells_[i] = ImageBuffer::kAbsent;
    }

private:
    uint16_t* cells_;
    uint32_t limit_;
};
