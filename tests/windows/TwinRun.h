// One tavrin-cli command run twice against twin virtual boards (the same chip
// and options): by the Linux tavrin-cli over its board's pty, and by
// tavrin-cli.exe under Wine over a COM port of the Wine prefix that leads to
// the other board's pty.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli/CliProcess.h"
#include "tests/support/virtual-board/BoardRun.h"
#include "tests/support/wine/ComLease.h"

struct TwinCase {
    std::string chip;
    std::vector<std::string> boardOptions;
    std::vector<std::string> args;  // the command line; --port and --json are added
    bool json = true;
    // The --port both programs are given as it is, for a port that neither
    // system has; empty: each program's way to its board.
    std::string samePort = {};
};

struct TwinRun {
    BoardRun onLinux, underWine;
    ComLease com;
    std::string linuxPort, windowsPort;  // as each program names its port
    CliRun linuxRun, windowsRun;

    explicit TwinRun(const TwinCase& c);
};

// The two runs of `c` (TwinRun), checked against each other: the same exit
// status; the same standard output and standard error, byte for byte, but
// for what names the system's own things (each port's name, and the system's
// error number that a lost line's message shows); --json output that passes
// the event checks of tests/cli; the same bytes on each board's line (its
// transcript) and the same memory in the boards afterwards.
void ExpectSameRun(const TwinCase& c);
