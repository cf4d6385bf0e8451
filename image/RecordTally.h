// What the Intel HEX and S-record readers count while they read: the span
// of the data records and whether the end record has been reached.
#pragma once

#include <cstdint>

enum class RecordState { Running, Done, Failed };

struct RecordTally {
    uint32_t lowest = 0xFFFFFFFF;
    // One past the highest byte address counted. Address arithmetic wraps
    // modulo 2^32, so data that reaches the top of the address space leaves
    // `end` where the records before it put it.
    uint32_t end = 0;
    RecordState state = RecordState::Running;

    void CountStart(uint32_t address) {
        if (address < lowest) lowest = address;
    }
    void CountEnd(uint32_t next) {
        if (next > end) end = next;
    }

    // Hands out the three values and the result: success only after the end record.
    int Report(uint32_t& size, uint32_t& lowestOut, uint32_t& highest) const {
        size = end;
        lowestOut = lowest;
        highest = end - 1;
        return state == RecordState::Done ? 1 : 0;
    }
};
