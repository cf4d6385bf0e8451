/*
 * Checks the times LineClock gives for bytes handed to it at chosen moments, with no real waiting.
 */
#include <gtest/gtest.h>

#include "tools/virtual-board/LineClock.h"

using namespace std::chrono_literals;
using TimePoint = LineClock::TimePoint;

TEST(LineClock, BytesOfABurstFollowFrameByFrameWithoutDrift) {
    LineClock line(1920);
    const TimePoint start{1s};
    EXPECT_EQ(line.Deliver(start), start + 520833ns);
    EXPECT_EQ(line.Deliver(start), start + 1041666ns);
    for (int i = 3; i < 1920; ++i) line.Deliver(start + 1ms);
    // Each time counts from the burst's start: adding a rounded 520833 ns 1920 times would give
    // 999999360 ns, 640 ns short of the second.
    EXPECT_EQ(line.Deliver(start + 2ms), start + 1s) << "1920 bytes take exactly one second";
}

TEST(LineClock, ByteReadyOnAnIdleLineStartsANewBurst) {
    LineClock line(1920);
    line.Deliver(TimePoint{1s});
    const TimePoint later{2s};
    EXPECT_EQ(line.Deliver(later), later + 520833ns);
}

TEST(LineClock, WithoutALineBytesPassAtOnce) {
    LineClock line(0);
    EXPECT_EQ(line.Deliver(TimePoint{5s}), TimePoint{5s});
    EXPECT_EQ(line.Deliver(TimePoint{5s}), TimePoint{5s});
}
