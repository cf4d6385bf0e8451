#include "image/ImageBuffer.h"

#include <algorithm>
#include <new>

ImageBuffer::ImageBuffer(std::unique_ptr<uint16_t[]> cells, uint32_t count)
    : cells_(std::move(cells)), count_(count) {}

std::unique_ptr<ImageBuffer> ImageBuffer::Create(uint64_t cells) {
    if (cells > kMaxCells) return nullptr;
    std::unique_ptr<uint16_t[]> memory(new (std::nothrow) uint16_t[cells]);
    if (!memory) return nullptr;
    std::fill_n(memory.get(), cells, kAbsent);
    std::unique_ptr<ImageBuffer> image(new (std::nothrow) ImageBuffer(std::move(memory), static_cast<uint32_t>(cells)));
    return image;
}
