// Runs the chip and keeps its pace. At line rate the chip's time is real
// time from the start. Flat out, the chip runs as fast as the host allows
// while bytes cross the line, and keeps to real time once the line has been
// quiet for a millisecond of chip time, so that an idle chip neither keeps a
// host core busy nor lets its own time-outs race ahead of the PC's.
#pragma once

#include <csignal>

#include "tools/avr-sim/UartBridge.h"

namespace avrsim {

// Runs the chip for `cycles` before the PC can connect, as a board is on
// before the PC opens its port: the firmware has set up its UART by then.
// Returns false when the CPU crashed or stopped for good (a message says which).
bool PowerUp(avr_t* avr, avr_cycle_count_t cycles);

// Returns 0 when `stopRequested` was set, 1 when the CPU crashed or stopped
// for good (a message says which).
int RunChip(avr_t* avr, UartBridge& bridge, int master, bool lineRate, const volatile std::sig_atomic_t& stopRequested);

}  // namespace avrsim
