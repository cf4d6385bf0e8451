/*
 * Runs the command line against a virtual board and checks what a caller and the board see. A test
 * creates a BoardRun, puts any settings or firmware files into its directory, and starts the
 * program through RunIn with the board's pty, or a COM name that leads to it, as the port. It then
 * compares the exit status, the JSON events or the text on standard error, and the board's memory
 * or the bytes it received. The later tests go through failures, ending in a table that ties each
 * outcome to its exit status, result event and message codes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/virtual-board/BoardRun.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

namespace {

// The board's directory goes along with the arguments, so a Kelvane.ini that a test writes there
// decides what a COM name means for this run.
CliRun RunIn(const BoardRun& board, const std::vector<std::string>& args, bool errOnTerminal = false) {
    return RunCli({args, board.dir.Path().string(), errOnTerminal});
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The blank line between the two sentences matters: JSON has to keep it, while the text for a
// person has a single space in its place.
const char kEndWithStart[] =
    "プログラミング終了しました。リセットベクタへジャンプします。\n\n"
    "シリアル通信機能はOKボタンをクリックした後に使用可能になります。";

}  // namespace

TEST(CliFlash, ThroughADevicePathWritesTheFileWithFullEraseByDefault) {
    BoardRun board("mega328");
    const CliRun run =
        RunIn(board, {"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(MessageLines(events), std::vector<std::string>{"information:プログラミング終了"});
    EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"done"});
    EXPECT_TRUE(ResultOk(events));

    // Full erase covers the whole programmable Flash, 0x7C00 bytes in pages of 128.
    const std::vector<JsonValue> progress = EventsNamed(events, "progress");
    // 0x7C00 / 128 is 248 updates, one for each page. The size has to match before the loop says
    // anything about the positions.
    ASSERT_EQ(progress.size(), 0x7C00u / 128);
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].at("caption").get<std::string>(), "FLASH");
        EXPECT_EQ(Integer(progress[i].at("total")), 0x7C00);
        // An update carries the position where its page starts, not where it ends. The first is 0
        // and the last 247 * 128 = 31616 of 31744, so the percentage, cut to a whole number, ends
        // at 99 and no update says 100.
        EXPECT_EQ(Integer(progress[i].at("position")), static_cast<int64_t>(128 * i));
        EXPECT_EQ(Integer(progress[i].at("percent")), static_cast<int64_t>(128 * i * 100 / 0x7C00));
    }

    const std::vector<uint8_t> image = Bytes(TempDir::Read(Fixture("blink.hex.fillff.bin")));
    const std::vector<uint8_t> flash = board.board.Flash();
    // The iterator arithmetic below needs the Flash to be at least as long as the image. Just that
    // leading part is compared, so the test says nothing about the bytes behind it.
    ASSERT_GE(flash.size(), image.size());
    EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + static_cast<std::ptrdiff_t>(image.size())), image);
    // Nothing creates a settings file.
    EXPECT_FALSE(std::filesystem::exists(board.dir.File("Kelvane.ini")));
}

TEST(CliEeprom, ThroughAComEntryOfTheSettingsFileOverwritesByDefault) {
    // Declared before the board, because the file with the starting contents has to exist when the
    // board is created with its path.
    TempDir preset;
    // Every cell starts as 0x55, which differs from the 0xFF of an erased cell, so a block that
    // was erased or filled shows up against one that was left alone.
    const std::string eepromIn = preset.Write("eeprom.bin", std::string(1024, '\x55'));
    BoardRun board("mega328", {"--eeprom-in", eepromIn});
    // The erase modes of the window's settings do not apply to the command line.
    const std::string ini = "[Setting]\nEepromErase=1\n[Ports]\nCOM1=" + board.board.PtyPath() + "\n";
    board.dir.Write("Kelvane.ini", ini);

    const CliRun run = RunIn(board, {"eeprom", Fixture("blink.eep"), "--port", "COM1"});
    EXPECT_EQ(run.status, 0);
    // Without --json the message goes to standard error, and standard output stays empty.
    EXPECT_EQ(run.err, "プログラミング終了\n");
    EXPECT_EQ(run.out, "");

    const std::vector<uint8_t> image = Bytes(TempDir::Read(Fixture("blink.eep.fillff.bin")));
    const std::vector<uint8_t> eeprom = board.board.Eeprom();
    ASSERT_EQ(eeprom.size(), 1024u);
    EXPECT_EQ(std::vector<uint8_t>(eeprom.begin(), eeprom.begin() + static_cast<std::ptrdiff_t>(image.size())),
              image);
    // Overwrite leaves every block the file does not touch as it was (full
    // erase would write them all).
    for (size_t a = 16; a < eeprom.size(); ++a) ASSERT_EQ(eeprom[a], 0x55) << a;
    // The run reads the settings file for the port but must leave it byte for byte as it was.
    EXPECT_EQ(TempDir::Read(board.dir.File("Kelvane.ini")), ini);
}

TEST(CliFlash, RunFromResetKeepsTheMessageWholeInJsonAndOnOneLineForAPerson) {
    BoardRun board("mega328");
    const std::vector<std::string> args = {"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--run"};
    // Both runs use the same arguments apart from --json, so the difference in the message comes
    // from the output form alone.
    std::vector<std::string> jsonArgs = args;
    jsonArgs.push_back("--json");
    const CliRun json = RunIn(board, jsonArgs);
    EXPECT_EQ(json.status, 0);
    const std::vector<JsonValue> messages = EventsNamed(JsonEvents(json.out), "message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].at("text").get<std::string>(), kEndWithStart);
    EXPECT_EQ(messages[0].at("code").get<std::string>(), "done-started");
    // Looks at the raw output, not the parsed text: each line break has to be written as a
    // backslash and an n, or the event would spread over several lines.
    EXPECT_NE(json.out.find("ジャンプします。\\n\\nシリアル"), std::string::npos);
    // The start command gets no answer, so the run can end before the board has read it. Waiting
    // here also settles the board before the second run uses it.
    EXPECT_TRUE(board.board.WaitForTranscript("-- start application"));

    const CliRun human = RunIn(board, args);
    EXPECT_EQ(human.status, 0);
    EXPECT_EQ(human.err,
              "プログラミング終了しました。リセットベクタへジャンプします。 "
              "シリアル通信機能はOKボタンをクリックした後に使用可能になります。\n");
}

TEST(CliFlash, ShowsAProgressBarOnlyOnATerminal) {
    BoardRun board("mega88");
    const CliRun run = RunIn(board, {"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--erase", "page"},
                             true);
    EXPECT_EQ(run.status, 0);
    // 302 bytes in pages of 64: updates at 0, 64, 128, 192 and 256.
    EXPECT_NE(run.err.find("\rFLASH  ["), std::string::npos) << run.err;
    // The percentage is position * 100 / 302 cut to a whole number: 128 gives 42. It is padded to
    // three places, hence the blanks before the 0 and the 42.
    EXPECT_NE(run.err.find("]   0%"), std::string::npos);
    EXPECT_NE(run.err.find("]  42%"), std::string::npos);
    // The bar is gone before the end message, as the progress window is.
    EXPECT_NE(run.err.find("\r\033[Kプログラミング終了\r\n"), std::string::npos);
}

TEST(CliFlash, AFileWithoutDataFailsWithoutTouchingTheBoard) {
    BoardRun board("mega328");
    // A valid Intel HEX end record with nothing before it: the format is recognised, but there is
    // no byte to program.
    const std::string file = board.dir.Write("empty.hex", ":00000001FF\n");
    const CliRun json = RunIn(board, {"flash", file, "--port", board.board.PtyPath(), "--json"});
    EXPECT_EQ(json.status, 1);
    // Comparing the whole output also proves that no message or progress event came before the
    // result.
    EXPECT_EQ(json.out, "{\"event\":\"result\",\"ok\":false,\"outcome\":\"nothing-to-do\",\"reason\":\"no-data\"}\n");

    const CliRun human = RunIn(board, {"eeprom", file, "--port", board.board.PtyPath()});
    EXPECT_EQ(human.status, 1);
    EXPECT_EQ(human.err, "tavrin-cli: " + file + ": no data to program; nothing was written\n");
    // Checked after both runs, so it covers flash and eeprom alike.
    EXPECT_TRUE(board.PcBytes().empty());
}

TEST(CliFlash, APortThatOpensNothingGetsTheWindowsMessageAndTheReason) {
    BoardRun board("mega328");
    board.dir.Write("Kelvane.ini", "[Ports]\nCOM7=" + board.dir.File("no-such-tty") + "\n");
    const std::string reason = board.dir.File("no-such-tty") + ": デバイスが存在しません(取り外されましたか?)。";
    // The same missing device is reached once through the settings file and once by its path. Both
    // have to give the same reason, which names the path and not COM7.
    for (const std::string& port : {std::string("COM7"), board.dir.File("no-such-tty")}) {
        SCOPED_TRACE(port);
        const CliRun run = RunIn(board, {"flash", Fixture("blink.hex"), "--port", port, "--json"});
        EXPECT_EQ(run.status, 1);
        const std::vector<JsonValue> events = JsonEvents(run.out);
        EXPECT_EQ(MessageLines(events),
                  std::vector<std::string>{"warning:デバイスとの通信ができません。\n\n" + reason});
        EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"open-failed"});
        EXPECT_FALSE(ResultOk(events));
    }
    // A person reads it on one line.
    const CliRun human = RunIn(board, {"flash", Fixture("blink.hex"), "--port", "COM7"});
    EXPECT_EQ(human.err, "デバイスとの通信ができません。 " + reason + "\n");
}

// The system's open would end the path at the NUL and open the board's pty.
TEST(CliFlash, APortsValueHoldingANulOpensNoDeviceAndTouchesNoBoard) {
    BoardRun board("mega328");
    // The NUL is added as a string of length one. Inside a literal it would end the text there,
    // and "junk" would be lost with it. What stands before it is the valid path of the board's
    // pty.
    board.dir.Write("Kelvane.ini", "[Ports]\nCOM2=" + board.board.PtyPath() + std::string(1, '\0') + "junk\n");
    const CliRun run = RunIn(board, {"flash", Fixture("blink.hex"), "--port", "COM2", "--json"});
    EXPECT_EQ(run.status, 1);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(MessageLines(events), std::vector<std::string>{"warning:デバイスとの通信ができません。\n\n"
                                                             "COM2: このCOM番号に当たるシリアルポートがありません。"});
    // value() returns "" when the field is absent, so a result without a stage fails the
    // comparison and does not throw.
    EXPECT_EQ(ResultEvent(events).value("stage", ""), "identify");
    // The pty belongs to a live board, so a path cut at the NUL would have let bytes reach it.
    EXPECT_TRUE(board.PcBytes().empty());
}

// The window shows nothing for a file that is no firmware file or ends
// without its end record, nor for one without data: the result tells why.
TEST(CliFlash, AFileThatGivesNothingTellsWhyInTheResult) {
    // outcome and reason are what the JSON result carries; words is the text a person gets for the
    // same case. The record in the last case is complete, with a correct checksum (02 + 01 + 02 +
    // FB = 0x100), so the absent end record is all that is wrong with it.
    const struct {
        const char* name;
        const char* text;
        const char* outcome;
        const char* reason;
        const char* words;
    } cases[] = {
        {"no data", ":00000001FF\n", "nothing-to-do", "no-data", "no data to program; nothing was written"},
        {"no format", "hello\n", "failed", "unknown-format",
         "not Intel HEX, S-record or address:data text (its first line fits none of them)"},
        {"empty", "", "failed", "unknown-format",
         "not Intel HEX, S-record or address:data text (its first line fits none of them)"},
        {"no end record", ":020000000102FB\n", "failed", "no-end-record", "the file ends without its end record"},
    };
    BoardRun board("mega328");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, and both commands and the run for a person then read
        // it.
        const std::string file = board.dir.Write("firmware.hex", c.text);
        for (const char* command : {"flash", "eeprom"}) {
            const CliRun json = RunIn(board, {command, file, "--port", board.board.PtyPath(), "--json"});
            EXPECT_EQ(json.status, 1);
            const std::vector<JsonValue> events = JsonEvents(json.out);
            EXPECT_TRUE(MessageLines(events).empty());
            const JsonValue result = ResultEvent(events);
            // Ends the test if there is no result object, as at() below would throw on anything
            // else.
            ASSERT_TRUE(result.is_object());
            EXPECT_EQ(result.at("outcome").get<std::string>(), c.outcome);
            EXPECT_EQ(result.value("reason", ""), c.reason);
        }
        const CliRun human = RunIn(board, {"flash", file, "--port", board.board.PtyPath()});
        EXPECT_EQ(human.err, "tavrin-cli: " + file + ": " + c.words + "\n");
    }
    // One board serves all the cases, so a byte sent by any of the runs above would show here.
    EXPECT_TRUE(board.PcBytes().empty());
}

TEST(CliFlash, ALineThatGoesAwayMidRunEndsItWithAnError) {
    // How far the run gets before it notices depends on timing; it fails
    // either way, and a hung-up line does not keep the wait from ending.
    BoardRun board("mega328", {"--close-after", "1"});
    const CliRun run = RunIn(board, {"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--json"});
    EXPECT_EQ(run.status, 1);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    const std::vector<JsonValue> messages = EventsNamed(events, "message");
    // front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(messages.empty());
    const std::string last = messages.back().at("text").get<std::string>();
    // rfind with position 0 can match at the start alone, so this asks whether the last message
    // begins with these characters. The rest of it is left open, since the step at which the line
    // is lost varies.
    EXPECT_EQ(last.rfind("通信", 0), 0u) << last;
    for (const JsonValue& m : messages) EXPECT_NE(m.at("icon").get<std::string>(), "information");
    // The link tells of the lost line first; the step that was waiting adds its own.
    EXPECT_EQ(messages.front().at("code"), "line-lost") << messages.front().at("text");
    EXPECT_FALSE(ResultOk(events));
}

TEST(CliRuns, TheRunsOutcomeDecidesTheExitStatusAndTheResultEvent) {
    struct Case {
        const char* what;
        std::vector<std::string> boardOptions;
        std::vector<std::string> args;  // before --port
        int status;
        const char* outcome;
        const char* stage;    // nullptr when the run did not fail
        int64_t address;      // of the failing page, -1 when none is named
        const char* lastIcon; // of the last message, nullptr for none
        std::vector<std::string> codes;  // "code" or "code:step" of each message
    };
    // A plain mega328 page: the identity's 10 bytes, then an acknowledgement
    // for each of the 4 pieces (bytes 11 to 14) and the result (byte 15).
    const std::vector<std::string> pageWrite = {"flash", Fixture("blink.hex"), "--erase", "page"};
    // The numbers in the board options count the bytes the board sends. For a page write, 11 falls
    // on the first acknowledgement and 15 on the result, so the first changes the answer to a
    // piece and the second the verdict on the page. Page 0x80 is the second one, pages being 128
    // bytes. A code may come with different steps: verify-error has step 1 for Flash and 2 for
    // EEPROM.
    const Case cases[] = {
        {"flash succeeds", {}, pageWrite, 0, "succeeded", nullptr, -1, "information", {"done"}},
        {"file without data", {}, {"eeprom", ":00000001FF\n"}, 1, "nothing-to-do", nullptr, -1, nullptr, {}},
        {"no boot loader answers", {"--silent-at", "1"}, {"flash", Fixture("blink.hex")}, 1, "failed", "identify", -1,
         "warning", {"no-boot-loader"}},
        {"a page fails to verify", {"--verify-error-page", "0x80"}, pageWrite, 1, "failed", "write", 0x80, "warning",
         {"verify-error:1"}},
        {"a block fails to verify", {"--verify-error-block", "0"}, {"eeprom", Fixture("blink.eep")}, 1, "failed",
         "write", 0, "warning", {"verify-error:2"}},
        {"the page's checksum is refused", {"--wrong-byte", "15:83"}, pageWrite, 1, "failed", "write", 0, "warning",
         {"checksum-error:1"}},
        {"the page's address is refused", {"--wrong-byte", "15:81"}, pageWrite, 1, "failed", "write", 0, "warning",
         {"address-error:1"}},
        {"a result no step expects", {"--wrong-byte", "15:99"}, pageWrite, 1, "failed", "write", 0, "warning",
         {"unexpected-reply:4"}},
        {"a masked block's address is refused", {"--wrong-byte", "11:41"}, {"eeprom", Fixture("blink.eep")}, 1,
         "failed", "write", 0, "warning", {"address-error:4"}},
        // The wait reports the silence; the step that waited adds its own report.
        {"a piece is not acknowledged", {"--silent-at", "11"}, pageWrite, 1, "failed", "write", 0, "warning",
         {"timeout:2", "unexpected-reply:2"}},
        {"an identity of no board", {"--identity", "XX123456\\r\\n"}, pageWrite, 1, "failed", "identify", -1,
         "warning", {"unsupported-device"}},
        // The board's verdict on the setting is an information box either way.
        {"setting not confirmed", {"--wrong-byte", "18:35"}, {"switch-port", "--pin", "PD2"}, 1, "failed", "confirm", -1,
         "information", {"switch-port-failed"}},
        {"setting confirmed", {}, {"switch-port", "--pin", "PD2"}, 0, "succeeded", nullptr, -1, "information",
         {"switch-port-set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each case starts the byte count again, which the options that name a
        // byte depend on.
        BoardRun board("mega328", c.boardOptions);
        std::vector<std::string> args = c.args;
        // A second argument that begins with a colon is the contents of a file, not its name. It
        // is written out here because the board's directory does not exist before the board does.
        if (args.size() > 1 && args[1].rfind(':', 0) == 0) args[1] = board.dir.Write("given.hex", args[1]);
        args.insert(args.end(), {"--port", board.board.PtyPath(), "--json"});
        const CliRun run = RunIn(board, args);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::vector<JsonValue> events = JsonEvents(run.out);
        const JsonValue result = ResultEvent(events);
        ASSERT_TRUE(result.is_object());
        EXPECT_EQ(result.at("ok").get<bool>(), c.status == 0);
        EXPECT_EQ(result.at("outcome").get<std::string>(), c.outcome);
        // An absent field and a nullptr in the table both become "", so a run that did not fail
        // must not name a stage.
        EXPECT_EQ(result.contains("stage") ? result.at("stage").get<std::string>() : "", c.stage ? c.stage : "");
        // Absence is -1 and not 0, because 0 is a real address: that of the first page or block.
        EXPECT_EQ(result.contains("address") ? Integer(result.at("address")) : -1, c.address);
        const std::vector<JsonValue> messages = EventsNamed(events, "message");
        EXPECT_EQ(messages.empty() ? "" : messages.back().at("icon").get<std::string>(), c.lastIcon ? c.lastIcon : "");
        // The full list is compared, so an extra message, a lost one or a changed order fails the
        // case.
        EXPECT_EQ(MessageCodes(events), c.codes);
    }
}
