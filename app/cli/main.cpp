// tavrin-cli: the runs of the Tavrin window from a command line.
#include <cstdio>
#include <memory>

#include "app/Revision.h"
#include "app/Version.h"
#include "app/cli/Commands.h"
#include "app/cli/HumanOutput.h"
#include "app/cli/JsonOutput.h"

namespace {

// Scripts can tell a command that ran and failed (1) from arguments that did not parse (2).
enum ExitStatus { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

bool Run(const CliOptions& options, CCliHost& host, CliOutput& output) {
    switch (options.command) {
    case CliCommand::Detect: return RunDetect(host, output);
    case CliCommand::Info: return RunInfo(options, host, output);
    case CliCommand::Flash:
    // RunProgramming returns a RunOutcome; its implicit conversion to bool decides what counts as
    // success.
    case CliCommand::Eeprom: return RunProgramming(options, host, output);
    case CliCommand::SwitchPort: return RunSwitchPort(options, host);
    case CliCommand::Help:
    case CliCommand::Version: break;
    }
    // Reached for Help and Version, which main answers before it would call Run.
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;
    try {
        options = ParseCliOptions(args);
    } catch (const CliUsageError& error) {
        std::fprintf(stderr, "tavrin-cli: %s\nTry 'tavrin-cli --help'.\n", error.what());
        // Parsing threw, so options.json can't be relied on; the raw arguments are searched
        // instead, and the JSON result goes to stdout apart from the message on stderr.
        if (AsksForJson(args)) JsonOutput(stdout).Result(false);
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

    std::unique_ptr<CliOutput> output;
    if (options.json) output = std::make_unique<JsonOutput>(stdout);
    else output = std::make_unique<HumanOutput>(stdout, stderr);
    bool ok = false;
    {
        // The inner block destroys the host before Result is called, so its destructor's work
        // precedes the closing result, and output outlives the reference the host was given.
        CCliHost host(*output);
        ok = Run(options, host, *output);
    }
    output->Result(ok);
    return ok ? EXIT_OK : EXIT_FAILED;
}
