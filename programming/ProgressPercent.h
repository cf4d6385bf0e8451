#pragma once

#include <cstdint>

// Percentage shown for `position` of `total`: computed in double precision
// and truncated toward zero, so 99.9 % shows 99 %.
inline int ProgressPercent(int64_t position, int64_t total) {
    if (total <= 0) return 0;  // a run with nothing to cover never updates
    return static_cast<int>(static_cast<double>(position) / static_cast<double>(total) * 100.0);
}
