#pragma once

#include "programming/RunOutcome.h"

// The names the command line's result event gives to how a run ended and
// where it failed: stable English words for scripts.
inline const char* RunEndName(RunEnd end) {
    switch (end) {
    case RunEnd::Succeeded: return "succeeded";
    case RunEnd::Failed: return "failed";
    case RunEnd::NothingToDo: return "nothing-to-do";
    case RunEnd::Cancelled: break;
    }
    return "cancelled";
}

inline const char* RunStepName(RunStep step) {
    switch (step) {
    case RunStep::ReadFile: return "file";
    case RunStep::Identify: return "identify";
    case RunStep::Device: return "device";
    case RunStep::Range: return "range";
    case RunStep::Write: return "write";
    case RunStep::Start: return "start";
    case RunStep::SendSetting: return "send-setting";
    case RunStep::ReadSetting: return "read-setting";
    case RunStep::Confirm: return "confirm";
    case RunStep::Interrupted: return "interrupted";
    case RunStep::None: break;
    }
    return "none";
}
