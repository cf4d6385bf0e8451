// The memory image that a programming run writes: one 16-bit cell per byte
// address, 0x00nn for a byte nn that the file gives, 0xFFFF for an address
// the file leaves out (programmed as erased).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class ImageBuffer {
public:
    // The boot loader's wire protocol carries 24-bit addresses, so no board
    // takes more than 16 MiB; Flash runs add 256 spare cells for the last page.
    static constexpr uint64_t kMaxCells = (uint64_t{1} << 24) + 256;
    static constexpr uint16_t kAbsent = 0xFFFF;

    // An image of `cells` cells, all absent; nullptr when `cells` exceeds
    // kMaxCells or the memory cannot be had. Never throws. Filling 32 MiB
    // takes a tenth of a second where page faults are slow (virtual
    // machines): `whileFilling`, when given, is called after every 2 MiB.
    static std::unique_ptr<ImageBuffer> Create(uint64_t cells, const std::function<void()>& whileFilling = {});

    uint16_t* Cells() { return cells_.get(); }
    const uint16_t* Cells() const { return cells_.get(); }
    uint32_t Count() const { return count_; }

private:
    ImageBuffer(std::unique_ptr<uint16_t[]> cells, uint32_t count);

    std::unique_ptr<uint16_t[]> cells_;
    uint32_t count_;
};
