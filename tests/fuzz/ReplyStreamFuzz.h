// The protocol side of the runs fed arbitrary reply bytes through a
// ScriptedLine. An input is
//   byte 0  the run: bits 0-6 mod 3 give 0 Flash, 1 EEPROM, 2 switch port;
//           bit 7 ticks "run from reset" (Flash)
//   byte 1  the Flash erase mode (mod 3), the EEPROM erase mode (mod 2) or
//           the switch-port index (low four bits)
//   byte 2  how the replies reach the line: 0 as one block, else slices of
//           that many bytes
//   rest    the board's replies, in order.
// Flash and EEPROM runs program two small fixed files that hold full,
// partial and empty pages for every board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "programming/RunRequest.h"
#include "tests/support/TestHost.h"

struct ReplyRunOutcome {
    RunKind kind = RunKind::Flash;
    std::vector<std::string> messages;
    std::vector<uint8_t> pcBytes;
    bool allProgressClosed = true;
    bool idle = false;  // window enabled, not busy, link closed
    bool succeeded = false;  // what the run returned
    long pumps = 0;
    long ticks = 0;
    long deliveries = 0;
};

// Runs the input; inputs shorter than the three header bytes run nothing
// and give an empty outcome.
ReplyRunOutcome RunReplyStream(const uint8_t* data, size_t size);

// Runs the input and checks what every run must give: it ends within its
// bound of pumps and ticks, gives the window back, closes the link and says
// what happened; it reports success exactly when every reply was the right
// one. Returns the first rule broken, or an empty text.
std::string ReplyStreamViolation(const uint8_t* data, size_t size);

// An input whose replies are those of board `row` (1..4) accepting every
// command of the run.
std::vector<uint8_t> WellFormedInput(RunKind kind, uint8_t mode, uint8_t slice, int row, bool runFromReset = false);

// True when the messages hold the success text of the run.
bool ReportsSuccess(const ReplyRunOutcome& outcome);
