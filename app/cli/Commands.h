// The subcommands. Each works through the host, reports through the output
// and tells whether it succeeded.
#pragma once

#include "app/cli/CliHost.h"
#include "app/cli/CliOptions.h"

// Always succeeds: the list is what it is.
bool RunDetect(CCliHost& host, CliOutput& output);
// Succeeds when the measuring pass does (and, with --fill, when the image can be held).
bool RunInfo(const CliOptions& options, CCliHost& host, CliOutput& output);
// flash and eeprom: succeed when the run ends with its end message.
bool RunProgramming(const CliOptions& options, CCliHost& host, CliOutput& output);
// Succeeds when the board confirms the setting.
bool RunSwitchPort(const CliOptions& options, CCliHost& host);
