#include "tools/avr-sim/RunLoop.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <system_error>

namespace avrsim {

namespace {

using Clock = std::chrono::steady_clock;

// A quarter of a 19200 baud frame at 16 MHz, about 125 us of chip time.
avr_cycle_count_t ServiceInterval(const avr_t* avr) { return avr->frequency / 8000; }

// How far the chip may run ahead of the wall clock before it waits: at line
// rate a little, for an exact line; when quiet more, for fewer wake-ups.
constexpr std::chrono::microseconds kLineRateLead{200};
constexpr std::chrono::microseconds kQuietLead{1000};

// Waits until the PC sends something or `timeout` has passed. A stop signal
// ends the wait early as well.
void WaitForPc(int master, std::chrono::microseconds timeout) {
    pollfd fd{master, POLLIN, 0};
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timespec wait{static_cast<time_t>(seconds.count()),
                  static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
    if (ppoll(&fd, 1, &wait, nullptr) < 0 && errno != EINTR) {
        throw std::system_error(errno, std::generic_category(), "ppoll on the pty");
    }
}

// Runs the CPU up to `cycle`; false when it crashed or stopped for good.
bool RunUntil(avr_t* avr, avr_cycle_count_t cycle) {
    int state = cpu_Running;
    while (avr->cycle < cycle && state != cpu_Done && state != cpu_Crashed) state = avr_run(avr);
    if (state != cpu_Crashed && state != cpu_Done) return true;
    std::fprintf(stderr, "avr-sim: the CPU %s at PC 0x%X, cycle %llu\n",
                 state == cpu_Crashed ? "crashed" : "stopped (sleep with interrupts off)",
                 static_cast<unsigned>(avr->pc), static_cast<unsigned long long>(avr->cycle));
    return false;
}

}  // namespace

bool PowerUp(avr_t* avr, avr_cycle_count_t cycles) { return RunUntil(avr, avr->cycle + cycles); }

int RunChip(avr_t* avr, UartBridge& bridge, int master, bool lineRate, const volatile std::sig_atomic_t& stopRequested) {
    // The moment at which chip time and wall time were last taken as equal.
    Clock::time_point syncWall = Clock::now();
    avr_cycle_count_t syncCycle = avr->cycle;
    avr_cycle_count_t nextService = avr->cycle;
    while (!stopRequested) {
        if (!RunUntil(avr, nextService)) return 1;
        bridge.Service();
        nextService = avr->cycle + ServiceInterval(avr);
        Clock::time_point now = Clock::now();
        if (!lineRate && !bridge.Quiet()) {
            syncWall = now;
            syncCycle = avr->cycle;
            continue;
        }
        auto chipTime = std::chrono::microseconds((avr->cycle - syncCycle) * 1'000'000 / avr->frequency);
        auto lead = chipTime - std::chrono::duration_cast<std::chrono::microseconds>(now - syncWall);
        if (lead > (lineRate ? kLineRateLead : kQuietLead)) WaitForPc(master, lead);
    }
    return 0;
}

}  // namespace avrsim
