// Long stretches of a run without a reply wait (a million empty blocks, the
// fill of a 32 MiB image) must not freeze the window: they call Tick() as
// they go, and the window's pending events are dispatched every 50 ms.
#pragma once

#include <chrono>

#include "programming/QuellmarkCore.h"

class PumpPacer {
public:
    explicit PumpPacer(CQuellmarkCore& core) : m_core(core) {}

    // Half the 100 ms that a person notices, so that a slow unit of work
    // cannot push a gap past it; the first call dispatches at once.
    void Tick() {
        const Clock::time_point now = Clock::now();
        if (now - m_pumped < kInterval) return;
        m_core.DispatchPending();
        m_pumped = now;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kInterval = std::chrono::milliseconds(50);
    CQuellmarkCore& m_core;
    Clock::time_point m_pumped = Clock::now() - kInterval;
};
