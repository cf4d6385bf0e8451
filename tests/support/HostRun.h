// One run from the window's core as a button starts it: the fields the
// window sets from its controls first, then the run.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/TestHost.h"

// The three buttons; the numbers are the fuzzer's encoding of the run.
enum class RunKind : uint8_t { Flash = 0, Eeprom = 1, SwitchPort = 2 };

struct RunRequest {
    RunKind kind = RunKind::Flash;
    std::string file;             // the image of a Flash or EEPROM run
    int32_t erase = 0;   // that memory's erase mode (an EraseMode or any stored number)
    // What the switch-port dialog returns: 0 when cancelled, else the port
    // index + ((device entry index + 1) << 16).
    int switchPortDialogResult = 0;
};

// Sets the file and erase mode of the memory the run programs (or the
// switch-port dialog's answer) on `host` and runs it to its end.
RunOutcome PerformRun(TestHost& host, const RunRequest& request);
