// Compares a memory dump with what it should hold, and on a mismatch says
// where, instead of printing kilobytes of bytes.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

::testing::AssertionResult SameMemory(const std::vector<std::uint8_t>& dump,
                                      const std::vector<std::uint8_t>& expected);
