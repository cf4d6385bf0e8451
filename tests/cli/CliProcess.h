// Runs the built tavrin-cli as a child process, as a shell or a Makefile
// would, and collects its exit status and what it wrote.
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
};

// Throws std::runtime_error when the program cannot start, or kills it and
// throws when it has not ended after a generous bound.
CliRun RunCli(const CliCall& call);
inline CliRun RunCli(const std::vector<std::string>& args) { return RunCli(CliCall{args, "", false}); }
