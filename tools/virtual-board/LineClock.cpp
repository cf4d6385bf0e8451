/*
 * Times each byte from its burst's start and running count; a byte ready once the line is free
 * opens a new burst.
 */
#include "tools/virtual-board/LineClock.h"

LineClock::LineClock(std::uint32_t bytesPerSecond) : bytesPerSecond_(bytesPerSecond) {}

LineClock::TimePoint LineClock::Deliver(TimePoint ready) {
    if (bytesPerSecond_ == 0) return ready;
    if (ready >= lineFree_) {
        burstStart_ = ready;
        burstBytes_ = 0;
    }
    ++burstBytes_;
    // At 1920 bytes a second, byte 1 ends at 520833 ns and byte 3 at 1562500 ns.
    lineFree_ = burstStart_ + std::chrono::nanoseconds(burstBytes_ * 1'000'000'000 / bytesPerSecond_);
    return lineFree_;
}
