// What a run against a board that answers everything rightly looks like, told
// from the file's bytes alone: every reply byte the board sends, how many
// commands it takes, and which pages or blocks get written. The soak judges
// each injected fault against it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "programming/DeviceTable.h"
#include "programming/EraseMode.h"

struct RunPlan {
    int row = 1;                // DeviceTable row of the board
    Memory memory = Memory::Flash;
    EraseMode erase = ERASE_OVERWRITE;  // that memory's erase mode
    bool runFromReset = false;  // Flash only
    std::map<uint32_t, uint8_t> bytes;  // what the file gives, by address
};

struct RunForecast {
    std::vector<uint8_t> replies;  // in order, the identity first
    uint64_t commands = 0;         // identification, writes and erases
    std::set<uint32_t> written;    // addresses of the pages or blocks written
};

RunForecast ForecastRun(const RunPlan& plan);
