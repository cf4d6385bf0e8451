// Compares a memory dump with what it should hold, and on a mismatch says
// where, instead of printing kilobytes of bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Checks the sizes first and reports a mismatch at once, so the loop can index both vectors with
// one counter. It then counts the differing bytes and keeps the index of the first, so a failure
// stays one line however much differs: bytes 01 02 03 against 01 FF 00 give 2 differing, the first
// at 0x00001: 0x02 instead of 0xFF.
inline ::testing::AssertionResult SameMemory(const std::vector<std::uint8_t>& dump,
                                             const std::vector<std::uint8_t>& expected) {
    const auto hex = [](unsigned value, int digits) {
        char text[16];
        std::snprintf(text, sizeof text, "%0*X", digits, value);
        return std::string(text);
    };
    if (dump.size() != expected.size()) {
        return ::testing::AssertionFailure() << "the dump holds " << dump.size() << " bytes, not " << expected.size();
    }
    std::size_t first = dump.size();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] == expected[i]) continue;
        if (differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " bytes differ, the first at 0x" << hex(first, 5) << ": 0x"
                                         << hex(dump[first], 2) << " instead of 0x" << hex(expected[first], 2);
}
