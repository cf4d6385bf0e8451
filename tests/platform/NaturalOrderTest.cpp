/*
 * Compares pairs of strings with NaturalLess, some of them in both directions, because a strict
 * order must not hold both ways.
 */
#include "platform/NaturalOrder.h"

#include <gtest/gtest.h>

namespace {

// Runs of equal value still get an order, "2" before "02"; the last pair starts at 2 to the 64th,
// beyond a 64-bit integer.
TEST(NaturalOrder, CountsDigitRunsByValue) {
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"ttyUSB2", "ttyUSB10", true},  {"ttyUSB10", "ttyUSB2", false}, {"ttyUSB2", "ttyUSB2", false},
        {"ttyACM9", "ttyUSB0", true},   {"ttyS", "ttyS0", true},        {"ttyS0", "ttyS", false},
        {"ttyUSB02", "ttyUSB2", false}, {"ttyUSB2", "ttyUSB02", true},  {"ttyUSB2", "ttyUSB3", true},
        {"a10b2", "a10b10", true},      {"a99", "b1", true},            {"", "a", true},
        {"", "", false},                {"ttyUSB18446744073709551616", "ttyUSB18446744073709551617", true},
    };
    for (const auto& c : cases) EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

}  // namespace
