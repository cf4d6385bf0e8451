// Timing of one direction of an asynchronous serial line. A byte occupies the
// line for one frame (10 bits at 8N1); a byte that is ready while the line is
// still busy goes out when it frees. Each burst is timed from its first byte,
// so rounding of the frame length never accumulates.
#pragma once

#include <chrono>
#include <cstdint>

class LineClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // bytesPerSecond 0: no line model, every byte arrives the moment it is ready.
    explicit LineClock(std::uint32_t bytesPerSecond);

    // When a byte that is ready at `ready` has wholly crossed the line.
    TimePoint Deliver(TimePoint ready);

private:
    std::uint32_t bytesPerSecond_;
    TimePoint burstStart_{};
    std::uint64_t burstBytes_ = 0;
    TimePoint lineFree_{};
};
