/*
 * Runs the command line without any board and checks how arguments are judged. Each row of the
 * table goes through two tests, once as it stands for the message on standard error, and once with
 * --json for the result line on standard output. Help and version requests are the successful
 * counterparts and end with status 0.
 */
#include <gtest/gtest.h>

#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

namespace {

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // Searched for as a substring, so a row can give just the telling words and leave the rest of
    // the message free to change.
    const char* reason;  // part of what the error says
};

// Rows with several mistakes pin down which one is reported. Names become test names, so they must
// be unique and hold only letters, digits or underscores.
const UsageCase kUsageCases[] = {
    {"NoCommand", {}, "no command"},
    {"UnknownCommand", {"write", "a.hex"}, "unknown command 'write'"},
    {"UnknownOption", {"info", "a.hex", "--verbose"}, "unknown option '--verbose'"},
    {"InfoWithoutFile", {"info"}, "info needs a FILE"},
    {"InfoWithTwoFiles", {"info", "a.hex", "b.hex"}, "unexpected argument 'b.hex'"},
    {"DetectWithFile", {"detect", "a.hex"}, "unexpected argument 'a.hex'"},
    {"FlashWithoutPort", {"flash", "a.hex"}, "flash needs --port"},
    {"FlashPortWithoutValue", {"flash", "a.hex", "--port"}, "--port needs a value"},
    // No port, pin or mode begins with "-": what follows is the next option.
    {"PortFollowedByAnOption", {"flash", "a.hex", "--port", "--run"}, "--port needs a value"},
    // The first wrong argument is the one reported.
    {"UnknownOptionBeforeAMissingValue", {"flash", "a.hex", "--verbose", "--port"}, "unknown option '--verbose'"},
    {"OneValueAPort", {"flash", "a.hex", "--port", "COM1", "COM2"}, "unexpected argument 'COM2'"},
    {"FlashUnknownErase", {"flash", "a.hex", "--port", "COM1", "--erase", "chip"}, "page|full|overwrite"},
    {"EepromHasNoPageErase", {"eeprom", "a.eep", "--port", "COM1", "--erase=page"}, "full|overwrite"},
    {"EepromHasNoRun", {"eeprom", "a.eep", "--port", "COM1", "--run"}, "eeprom takes no --run"},
    {"FillOnlyForInfo", {"flash", "a.hex", "--port", "COM1", "--fill"}, "flash takes no --fill"},
    {"FlagWithValue", {"info", "a.hex", "--fill=yes"}, "--fill takes no value"},
    {"SwitchPortWithoutPin", {"switch-port", "--port", "COM1"}, "needs --pin"},
    {"SwitchPortUnknownPin", {"switch-port", "--port", "COM1", "--pin", "PC3"}, "pin 'PC3'"},
    {"SwitchPortWithoutPort", {"switch-port", "--pin", "PD2"}, "switch-port needs --port"},
    {"VersionWithArgument", {"--version", "detect"}, "--version takes no arguments"},
    {"SamePortTwice", {"flash", "a.hex", "--port", "COM1", "--port", "COM2", "--port", "COM1"},
     "--port COM1 given twice"},
    {"SwitchPortOnTwoPorts", {"switch-port", "--port", "COM1", "--port", "COM2", "--pin", "PD2"},
     "switch-port takes one --port"},
    {"SwitchPortOnAll", {"switch-port", "--port", "all", "--pin", "PD2"}, "switch-port takes one --port"},
    {"AllBesideOthers", {"eeprom", "a.eep", "--port", "all", "--port", "COM1"}, "--port all stands alone"},
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

}  // namespace

TEST_P(CliUsage, ExitsWithTwoAndSaysWhy) {
    const CliRun run = RunCli(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // rfind with position 0 can match only at the very start, so this checks the prefix without
    // searching the rest of the text.
    EXPECT_EQ(run.err.rfind("tavrin-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos);
}

TEST_P(CliUsage, WithJsonTheOnlyLineIsAFailedResult) {
    std::vector<std::string> args = GetParam().args;
    // Appended last, so it also lands behind an option still lacking its value: in
    // FlashPortWithoutValue, --port is now followed by --json, which must not be taken as the
    // port. For NoCommand it is the sole argument and the call must still fail.
    args.push_back("--json");
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "{\"event\":\"result\",\"ok\":false}\n");
}

INSTANTIATE_TEST_SUITE_P(Errors, CliUsage, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliUsage, HelpNamesEverySubcommandAndTheExitStatus) {
    // Help wins wherever it stands: the last call names a pin, PX9, that would otherwise be a
    // usage error, yet it must end with 0 and leave standard error empty.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"flash", "--help"}, {"switch-port", "--pin", "PX9", "-h"}}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        for (const char* text : {"detect", "info FILE [--fill]", "flash FILE --port ENTRY... [--erase page|full|overwrite]",
                                 "eeprom FILE --port ENTRY... [--erase full|overwrite]", "--port all",
                                 "switch-port --port ENTRY --pin PB5|PD2|PB7|PD7|PE7|PG4", "--json",
                                 "0 success, 1 the operation failed, 2 usage error"})
            EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

// Only the first line is compared, newline included. If the output had no newline, npos + 1 wraps
// to 0, the substring is empty and the comparison fails.
TEST(CliUsage, VersionIsTheProjectVersion) {
    const CliRun run = RunCli({"--version"});
    EXPECT_EQ(run.status, 0);
    // The second line, the build's git revision, is checked by tests/package.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "tavrin-cli 1.1.0.1\n");
}
