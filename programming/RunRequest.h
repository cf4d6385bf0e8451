// What a run is asked to do, for every caller that has no window: the
// command line, the tests, the benchmarks. The window's buttons read the
// same inputs from its controls instead.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "programming/EraseMode.h"
#include "programming/RunOutcome.h"
#include "programming/SwitchPortPins.h"

class CQuellmarkCore;

// The three buttons ("プログラム" under FLASH and EEPROM, "設定...").
enum class RunKind : uint8_t { Flash = 0, Eeprom = 1, SwitchPort = 2 };

struct RunRequest {
    RunRequest() = default;
    RunRequest(RunKind kind, std::string file, EraseMode erase, SwitchPortChoice switchPort = {})
        : kind(kind), file(std::move(file)), erase(erase), switchPort(switchPort) {}

    RunKind kind = RunKind::Flash;
    std::string file;                   // the image of a Flash or EEPROM run
    // That memory's erase mode. A number no mode stands for (a hand-edited
    // settings file's) runs as the window runs it.
    EraseMode erase = ERASE_OVERWRITE;
    SwitchPortChoice switchPort;        // what a switch-port run sends
};

// Runs the request on `core` to its end, on the device entry the core's
// front end has selected, as the window's button would.
RunOutcome PerformRun(CQuellmarkCore& core, const RunRequest& request);
