// The walk of a Flash or EEPROM run over its image: from address 0, one page
// or block at a time, until `size` bytes are covered, with the progress
// display set to each unit's address after the unit is done.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "programming/QuellmarkCore.h"
#include "programming/RunOutcome.h"

// `step(address)` handles the unit at `address` and returns false after a
// reported failure, which ends the walk there. A request to stop is honoured
// between units only: the boot loader is never left inside a command.
template <typename Step>
RunOutcome WalkImage(CQuellmarkCore& core, uint32_t size, uint32_t unit, ProgressDisplay& progress, Step step) {
    using Clock = std::chrono::steady_clock;
    // Units with a reply wait pump messages there; a stretch without data
    // (a million empty blocks before one far out) must not freeze the window.
    // Half the 100 ms that a person notices, so that a slow unit cannot
    // push a gap past it; the first dispatch comes before the first unit.
    constexpr auto kPumpInterval = std::chrono::milliseconds(50);
    Clock::time_point pumped = Clock::now() - kPumpInterval;
    uint32_t remaining = size;
    for (uint32_t address = 0; remaining > 0; address += unit) {
        if (const Clock::time_point now = Clock::now(); now - pumped >= kPumpInterval) {
            core.DispatchPending();
            pumped = now;
        }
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
