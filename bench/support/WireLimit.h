// What a whole-Flash run over the virtual board at line rate (19200 baud 8N1,
// --line-rate) cannot beat: every byte's frame on the wire, and the time the
// chip takes to write each page.
#pragma once

#include <cstdint>

#include "programming/DeviceTable.h"

struct WireLimit {
    static constexpr double kByteSeconds = 10.0 / 19200.0;  // one 8N1 frame
    static constexpr double kPageSeconds = 0.0045;          // page erase or write on the chip

    uint32_t bytes = 0, pages = 0;  // the programmable Flash, and its pages
    double wire = 0, flash = 0;     // seconds on the wire, seconds of page writes

    double Seconds() const { return wire + flash; }
};

// A full-erase write of every programmable byte of the board in `row`.
// Identification: 5 bytes out, 10 back. Each page: header + data + checksum
// out, one acknowledgement per 32 bytes and the result back.
inline WireLimit WholeFlashLimit(int row) {
    const DeviceInfo& device = DeviceTable[row];
    WireLimit limit;
    limit.bytes = static_cast<uint32_t>(device.flashLast) + 1;
    const uint32_t page = 2 * static_cast<uint32_t>(device.pageWords);
    limit.pages = limit.bytes / page;
    const double wireBytes = 15.0 + limit.pages * (4.0 + page + 1 + page / 32 + 1);
    limit.wire = wireBytes * WireLimit::kByteSeconds;
    limit.flash = limit.pages * WireLimit::kPageSeconds;
    return limit;
}
