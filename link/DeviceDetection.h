// The communication-device list: the boards found by the serial numbers of
// their FTDI chips, then the ports COM1 to COM255.
#pragma once

#include <string>
#include <vector>

#include "platform/Host.h"

// One entry of the list: a board (item = its DeviceTable row) or a COM port (item 0).
struct DeviceEntry {
    std::string text;
    int item;

    bool operator==(const DeviceEntry&) const = default;
};

// Asks the D2XX layer for the serial numbers of devices 0, 1 and 2 (no more)
// and lists, in row order, each board model found exactly once. A model found
// more than once gets a warning through `sink` and no entry, since the boards
// of one model share their description and could not be told apart on open.
std::vector<DeviceEntry> BuildDeviceList(MessageSink& sink);
