// The boards the device list looks for, taken from the device table: the
// link layer finds them by their FTDI serial numbers and knows no table.
#pragma once

#include <vector>

#include "link/DeviceDetection.h"

// Rows 1..4 in row order; each entry's item is its row.
std::vector<KnownBoard> KnownBoards();
