// Runs the built tavrin-cli as a child process, as a shell or a Makefile
// would, and collects its exit status and what it wrote. Another build of it
// (the Windows one, under Wine) runs the same way through `program`.
#pragma once

#include <string>
#include <vector>

struct CliRun {
    int status = -1;  // exit status; 128 + signal when a signal ended it
    std::string out;
    std::string err;
};

struct CliCall {
    std::vector<std::string> args;
    std::string cwd;                // empty: the test's own working directory
    bool errOnTerminal = false;     // standard error on a pseudo-terminal instead of a pipe
    bool closeOut = false;          // start it with standard output closed
    bool closeErr = false;          // ... standard error closed
    // Sent to the program once its standard output holds `signalAfter`
    // (or, when `signalWhenReadable` below is given, once that descriptor
    // has something to read) and `signalDelayMs` have passed (`signalCount`
    // times, 10 ms apart); 0: none.
    int signal = 0;
    std::string signalAfter = {};
    int signalDelayMs = 0;
    int signalCount = 1;
    // Standard output is read up to this many bytes, then closed, as
    // `| head -c N` does; 0: read it all.
    size_t outLimit = 0;
    // The program and arguments that run tavrin-cli (e.g. setpriv and its
    // options; looked up in PATH); empty: tavrin-cli is started itself.
    std::vector<std::string> runThrough = {};
    // The program run (after `runThrough`), e.g. a copy of tavrin-cli with a
    // library beside it; empty: this build's tavrin-cli.
    std::string program = {};
    // Standard input is opened from this path (read and write), e.g. a tty
    // that `setsid --ctty` makes the controlling terminal; empty: /dev/null.
    std::string input = {};
    // A descriptor whose readiness sends the signal instead of `signalAfter`:
    // an inotify watch on a file the program reads, when it prints nothing
    // before; -1: none.
    int signalWhenReadable = -1;
};

// Throws std::runtime_error when the program cannot start, or kills it and
// throws when it has not ended after a generous bound.
CliRun RunCli(const CliCall& call);
inline CliRun RunCli(const std::vector<std::string>& args) { return RunCli(CliCall{args, "", false}); }
