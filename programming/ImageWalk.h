// The walk of a Flash or EEPROM run over its image: from address 0, one page
// or block at a time, until `size` bytes are covered, with the progress
// display set to each unit's address after the unit is done.
#pragma once

#include <algorithm>
#include <cstdint>

#include "programming/QuellmarkCore.h"
#include "programming/RunOutcome.h"

// `step(address)` handles the unit at `address` and returns false after a
// reported failure, which ends the walk there. A request to stop is honoured
// between units only: the boot loader is never left inside a command.
template <typename Step>
RunOutcome WalkImage(CQuellmarkCore& core, uint32_t size, uint32_t unit, ProgressDisplay& progress, Step step) {
    // Units with a reply wait pump messages there; empty units send nothing.
    uint32_t remaining = size;
    for (uint32_t address = 0; remaining > 0; address += unit) {
        core.DispatchIfDue();
        if (core.InterruptRequested()) {
            core.ShowMessage("中断しました。", MessageIcon::Warning, {MessageCode::Interrupted});
            return RunOutcome::FailedAt(RunStep::Interrupted, address);
        }
        if (!step(address)) return RunOutcome::FailedAt(RunStep::Write, address);
        remaining -= std::min(remaining, unit);
        progress.SetProgress(static_cast<int>(address));
    }
    return RunOutcome::Success();
}
