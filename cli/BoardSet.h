// flash and eeprom on several boards at once: one child process per port,
// each a whole run of the core as with one port, its JSON events read back
// here and passed on, tagged with the port, or shown one line per board.
#pragma once

#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "platform/MessageSink.h"

// More than one --port, or --port all.
bool IsBoardSet(const CliOptions& options);

// The entries that --port all stands for: every board that detection finds,
// looking at every FTDI device, then every COM entry of [Ports] in ./Kelvane.ini.
// A board model found more than once is reported through `sink`.
std::vector<std::string> AllPorts(MessageSink& sink);

// Runs `runOne` (the command on one port, JSON on standard output, returning
// its exit status) in a child process per port, all at the same time, and
// returns the exit status of the whole set: EXIT_OK when every board
// succeeded, EXIT_FAILED otherwise.
int RunBoardSet(const CliOptions& options, int (*runOne)(const CliOptions&));
