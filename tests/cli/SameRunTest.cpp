// The command line and the window drive one core: for the same file, mode
// and board they must put the same bytes on the wire and show the same
// messages and progress. The window's side runs through the recording host.
#include <gtest/gtest.h>

#include "cli/MessageCodeName.h"
#include "programming/RunRequest.h"
#include "tests/support/virtual-board/BoardRun.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

namespace {

// One run described twice: cliOptions is how the command line is told of it, while erase,
// runFromReset and switchPortChoice say the same to the window. The two descriptions must agree,
// or the test compares different runs.
struct SameRunCase {
    const char* name;
    const char* chip;
    std::vector<std::string> boardOptions;
    RunKind operation;
    const char* file;  // fixture; none for the switch port
    std::vector<std::string> cliOptions;
    EraseMode erase;  // the same mode as the window's radio buttons give it
    bool runFromReset;
    SwitchPortChoice switchPortChoice;
    int exitStatus;
};

// Rows without an erase option test the command line's defaults, full for Flash and overwrite for
// EEPROM, against the mode given to the window. The rows ending in 1 fail on purpose: both sides
// must fail alike, with the same bytes sent until then.
const SameRunCase kCases[] = {
    {"FlashPageErase", "mega328", {}, RunKind::Flash, "blink.hex", {"--erase", "page"}, ERASE_PAGE, false, {}, 0},
    {"FlashFullEraseByDefault", "mega88", {}, RunKind::Flash, "holes.hex", {}, ERASE_FULL, false, {}, 0},
    {"FlashOverwrite", "mega328", {}, RunKind::Flash, "holes.srec", {"--erase", "overwrite"}, ERASE_OVERWRITE, false,
     {}, 0},
    {"FlashAbove64KiB", "mega128", {}, RunKind::Flash, "blink-cross.hex", {"--erase=page"}, ERASE_PAGE, false, {}, 0},
    {"FlashAndStart", "mega168", {}, RunKind::Flash, "blink.srec", {"--run"}, ERASE_FULL, true, {}, 0},
    {"EepromOverwriteByDefault", "mega328", {}, RunKind::Eeprom, "blink.eep", {}, ERASE_OVERWRITE, false, {}, 0},
    {"EepromFullErase", "mega168", {}, RunKind::Eeprom, "blink.eep", {"--erase", "full"}, ERASE_FULL, false, {}, 0},
    {"SwitchPort", "mega128", {}, RunKind::SwitchPort, nullptr, {"--pin", "PE7"}, ERASE_OVERWRITE, false, {3, 2}, 0},
    {"VerifyError", "mega328", {"--verify-error-page", "0x80"}, RunKind::Flash, "blink.hex", {}, ERASE_FULL, false,
     {}, 1},
    {"UnknownIdentity", "mega88", {"--identity", "XX123456\\r\\n"}, RunKind::Flash, "blink.hex", {}, ERASE_FULL,
     false, {}, 1},
    {"WrongAcknowledgement", "mega328", {"--wrong-byte", "11:55"}, RunKind::Eeprom, "blink.eep", {}, ERASE_OVERWRITE,
     false, {}, 1},
    {"EepromBeyondTheDevice", "mega88", {}, RunKind::Eeprom, "holes.hex", {"--erase=overwrite"}, ERASE_OVERWRITE,
     false, {}, 1},
    {"NoAnswerInThreeSeconds", "mega328", {"--silent-at", "1"}, RunKind::SwitchPort, nullptr, {"--pin", "PB5"},
     ERASE_OVERWRITE, false, {0, 0}, 1},
    {"SettingNotConfirmed", "mega88", {"--wrong-byte", "18:35"}, RunKind::SwitchPort, nullptr, {"--pin", "PD2"},
     ERASE_OVERWRITE, false, {0, 1}, 1},
};

void RunInTheWindow(const SameRunCase& c, TestHost& host) {
    // Set before PerformRun, because the start from reset is a setting of the host and no part of
    // the request.
    host.runFromReset = c.runFromReset;
    PerformRun(host, {c.operation, c.file ? Fixture(c.file) : "", c.erase, c.switchPortChoice});
}

std::vector<std::string> CliArgs(const SameRunCase& c, const std::string& port) {
    // Indexed by the value of RunKind, so the order must follow the enum: a kind inserted there
    // without a name here would shift the commands or read past the end.
    static const char* const kCommands[] = {"flash", "eeprom", "switch-port"};
    std::vector<std::string> args{kCommands[static_cast<int>(c.operation)]};
    if (c.file) args.push_back(Fixture(c.file));
    args.insert(args.end(), {"--port", port, "--json"});
    args.insert(args.end(), c.cliOptions.begin(), c.cliOptions.end());
    return args;
}

// caption:position/total of every update, in order.
std::vector<std::string> WindowProgress(const TestHost& host) {
    // The host groups positions by progress display, the command line writes one event for each.
    // Flattening them gives two lists that compare directly.
    std::vector<std::string> updates;
    for (const TestHost::Progress& p : host.progresses)
        for (int position : p.positions)
            updates.push_back(p.caption + ":" + std::to_string(position) + "/" + std::to_string(p.total));
    return updates;
}

std::vector<std::string> CliProgress(const std::vector<JsonValue>& events) {
    std::vector<std::string> updates;
    // dump() writes an integer in plain decimal digits, as std::to_string does on the window's
    // side, so equal numbers give equal strings.
    for (const JsonValue& e : EventsNamed(events, "progress"))
        updates.push_back(e.at("caption").get<std::string>() + ":" + e.at("position").dump() + "/" +
                          e.at("total").dump());
    return updates;
}

std::vector<std::string> WindowMessages(const TestHost& host) {
    // Indexed by the icon's value, so this order has to match the enum's.
    static const char* const kIcons[] = {"warning", "error", "information"};
    std::vector<std::string> lines;
    for (size_t i = 0; i < host.messages.size(); ++i)
        lines.push_back(std::string(kIcons[static_cast<int>(host.icons[i])]) + ":" + host.messages[i]);
    return lines;
}

// What each of the window's messages reports, as the command line names it.
std::vector<std::string> WindowCodes(const TestHost& host) {
    std::vector<std::string> codes;
    // The step is added only when the message has one, giving the "code" or "code:step" form that
    // MessageCodes returns for the events.
    for (const MessageId& id : host.ids)
        codes.push_back(MessageCodeName(id.code) +
                        (id.step != MessageId::kNoStep ? ":" + std::to_string(id.step) : std::string()));
    return codes;
}

void PrintTo(const SameRunCase& c, std::ostream* os) { *os << c.name; }

class CliSameRun : public ::testing::TestWithParam<SameRunCase> {};

}  // namespace

TEST_P(CliSameRun, PutsTheWindowsBytesOnTheWireAndShowsItsMessages) {
    const SameRunCase& c = GetParam();
    // Each side gets its own board with the same chip and options. Sharing one would mix their
    // bytes, and a fault set for a certain byte would not hit both runs at the same point.
    BoardRun window(c.chip, c.boardOptions);
    RunInTheWindow(c, window.host);
    // The window's run has to be over before its bytes and messages can serve as the expected
    // values.
    ASSERT_TRUE(window.Idle());

    BoardRun cli(c.chip, c.boardOptions);
    const CliRun run = RunCli({CliArgs(c, cli.board.PtyPath()), cli.dir.Path().string(), false});
    EXPECT_EQ(run.status, c.exitStatus) << run.out;
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(ResultOk(events), c.exitStatus == 0);

    // The start command has no answer: the run may end before the board has
    // read it, so its transcript is awaited on both sides.
    if (c.runFromReset && c.exitStatus == 0) {
        EXPECT_TRUE(window.board.WaitForTranscript("-- start application"));
        EXPECT_TRUE(cli.board.WaitForTranscript("-- start application"));
    }
    // These two checks keep the comparisons below from passing on nothing: two runs that sent no
    // byte and showed no message would be equal as well.
    EXPECT_FALSE(window.PcBytes().empty());
    EXPECT_FALSE(window.host.messages.empty());
    EXPECT_EQ(cli.PcBytes(), window.PcBytes());
    EXPECT_EQ(cli.Sent("BL"), window.Sent("BL"));
    EXPECT_EQ(MessageLines(events), WindowMessages(window.host));
    EXPECT_EQ(MessageCodes(events), WindowCodes(window.host));
    // Caption, position, total and order all have to agree, so an update left out on one side
    // fails the case.
    EXPECT_EQ(CliProgress(events), WindowProgress(window.host));
}

INSTANTIATE_TEST_SUITE_P(Runs, CliSameRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
