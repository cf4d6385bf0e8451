// tavrin-cli: the runs of the Tavrin window from a command line.
#include <cstdio>
#include <memory>
#include <new>

#include "res/Revision.h"
#include "res/Version.h"
#include "cli/BoardProcesses.h"
#include "cli/BoardSet.h"
#include "cli/Commands.h"
#include "cli/HumanOutput.h"
#include "cli/JsonOutput.h"
#include "cli/ProgramStart.h"
#include "cli/TerminalText.h"
#include "platform/ProcessSignals.h"
#include "programming/DeviceTable.h"

namespace {

CommandResult FromRun(const RunOutcome& outcome, const CCliHost& host, ResultReason reason = ResultReason::None) {
    return {outcome.Succeeded(), outcome, IsDeviceRow(host.m_nDevice) ? DeviceTable[host.m_nDevice].name : "",
            reason};
}

CommandResult Run(const CliOptions& options, CCliHost& host, CliOutput& output) {
    switch (options.command) {
    case CliCommand::Detect: return {RunDetect(host, output), std::nullopt};
    case CliCommand::Info: return RunInfo(options, host, output);
    case CliCommand::Flash:
    case CliCommand::Eeprom: {
        ResultReason reason = ResultReason::None;
        const RunOutcome outcome = RunProgramming(options, host, reason);
        return FromRun(outcome, host, reason);
    }
    case CliCommand::SwitchPort: return FromRun(RunSwitchPort(options, host), host);
    case CliCommand::Help:
    case CliCommand::Version: break;
    }
    return {};
}

// One command on at most one port, its output on standard output (and, for
// a person, standard error).
int RunCommand(const CliOptions& options) {
    std::unique_ptr<CliOutput> output;
    if (options.json) output = std::make_unique<JsonOutput>(stdout);
    else output = std::make_unique<HumanOutput>(stdout, stderr);
    CommandResult result;
    try {
        CCliHost host(*output);
        result = Run(options, host, *output);
    } catch (const std::bad_alloc&) {
        // Memory that could not be had (a limit set with ulimit -v): the
        // command fails with its reason rather than aborting without a
        // result line.
        result = {false, std::nullopt, "", ResultReason::OutOfMemory};
    }
    // The reason a script reads in the result; a person reads it here.
    if (result.reason != ResultReason::None)
        output->Note((options.file.empty() ? "" : options.file + ": ") + ResultReasonText(result.reason));
    output->Result(result);
    // Output that could not be written (a reader that went away) fails the
    // command, but only after the run: a run never stops mid-page for it.
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return result.ok && written ? EXIT_OK : EXIT_FAILED;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before anything is opened: a closed standard stream would otherwise
    // become the serial port, and the output would go down the line.
    EnsureStandardStreams();
    PrepareStandardStreams();
    CatchStopSignals();
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    CliOptions options;
    try {
        options = ParseCliOptions(args);
    } catch (const CliUsageError& error) {
        std::fprintf(stderr, "tavrin-cli: %s\nTry 'tavrin-cli --help'.\n", ForTerminal(error.what()).c_str());
        if (AsksForJson(args)) JsonOutput(stdout).Result({});
        return EXIT_USAGE;
    }
    if (options.command == CliCommand::Help) {
        std::fputs(CliHelpText().c_str(), stdout);
        return EXIT_OK;
    }
    if (options.command == CliCommand::Version) {
        std::printf(kVersionFormat, "tavrin-cli", TAVRIN_REVISION);
        return EXIT_OK;
    }
    TakeBoardFromParent(options);
    if (IsBoardSet(options)) return RunBoardSet(options, RunCommand);
    return RunCommand(options);
}
