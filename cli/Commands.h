// The subcommands. Each works through the host, reports through the output
// and tells whether it succeeded.
#pragma once

#include "cli/CliHost.h"
#include "cli/CliOptions.h"

enum ExitStatus { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

// Always succeeds: the list is what it is.
bool RunDetect(CCliHost& host, CliOutput& output);
// Succeeds when the measuring pass does and a run's second read (a filling
// pass) finds every byte within the measured size, that is no data running
// past 0xFFFFFFFF; with --fill, also when the image can be held. A stop
// signal ends it at once.
CommandResult RunInfo(const CliOptions& options, CCliHost& host, CliOutput& output);
// flash and eeprom: how the run ended; it succeeded when it ended with its
// end message (and, with --run, the start command went out). `reason` tells
// why where a failed file showed no message.
RunOutcome RunProgramming(const CliOptions& options, CCliHost& host, ResultReason& reason);
// How the setting ended; it succeeded when the board confirmed it.
RunOutcome RunSwitchPort(const CliOptions& options, CCliHost& host);
