// Starting the runs of a set of boards: a child process per port (forked
// from this one on Linux, this program started again on Windows), running
// the single-port command with --json into a pipe.
#pragma once

#include <vector>

#include "cli/BoardSetReport.h"
#include "cli/CliOptions.h"

// Runs `runOne` (the command on one port, JSON on standard output, returning
// its exit status) for every board at the same time and hands each line it
// writes to `report`, until every run has ended. The first stop signal is
// passed on to every run once, so that each ends after its page or block.
// In a child that RunBoardProcesses started as a program of its own
// (Windows): the one port it runs, with --json. Nothing otherwise.
void TakeBoardFromParent(CliOptions& options);

void RunBoardProcesses(const CliOptions& options, std::vector<SetBoard>& boards, BoardSetReport& report,
                       int (*runOne)(const CliOptions&));
