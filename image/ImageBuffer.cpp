/*
 * Allocates the cell array and presets it to absent in chunks of 2^20 cells, giving the caller's
 * callback a turn after each chunk.
 */
#include "image/ImageBuffer.h"

#include <algorithm>
#include <new>

ImageBuffer::ImageBuffer(std::unique_ptr<uint16_t[]> cells, uint32_t count)
    : cells_(std::move(cells)), count_(count) {}

std::unique_ptr<ImageBuffer> ImageBuffer::Create(uint64_t cells, const std::function<void()>& whileFilling) {
    // Checked first, so that the count also fits the 32-bit cast further down.
    if (cells > kMaxCells) return nullptr;
    std::unique_ptr<uint16_t[]> memory(new (std::nothrow) uint16_t[cells]);
    if (!memory) return nullptr;
    constexpr uint64_t kChunkCells = uint64_t{1} << 20;
    for (uint64_t from = 0; from < cells; from += kChunkCells) {
        std::fill_n(memory.get() + from, std::min(kChunkCells, cells - from), kAbsent);
        if (whileFilling) whileFilling();
    }
    std::unique_ptr<ImageBuffer> image(new (std::nothrow) ImageBuffer(std::move(memory), static_cast<uint32_t>(cells)));
    return image;
}
