// flash and eeprom on several virtual boards at once, each on its own pty.
#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "tests/support/virtual-board/BoardRun.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// What a board of the set does: its faults, and how its run must end.
struct BoardCase {
    std::vector<std::string> faults;
    bool ok;
    const char* stage;         // of a failed run
    int64_t address;           // of the failed page, -1 when none is named
    const char* firstCode;     // "code" or "code:step" of the board's first message
};

struct SetRun {
    std::vector<std::unique_ptr<BoardRun>> boards;
    CliRun run;
};

SetRun RunSet(const std::vector<BoardCase>& cases, const std::vector<std::string>& command, bool json) {
    SetRun set;
    std::vector<std::string> args = command;
    for (const BoardCase& c : cases) {
        set.boards.push_back(std::make_unique<BoardRun>("mega328", c.faults));
        args.insert(args.end(), {"--port", set.boards.back()->board.PtyPath()});
    }
    if (json) args.push_back("--json");
    set.run = RunCli({args, set.boards.front()->dir.Path().string(), false});
    return set;
}

// The Flash of a board that succeeded holds the file (page erase: the rest
// of the last page erased).
void ExpectFlashHoldsTheFile(const BoardRun& board) {
    const std::vector<uint8_t> image = Bytes(TempDir::Read(Fixture("blink.hex.fillff.bin")));
    const std::vector<uint8_t> flash = board.board.Flash();
    ASSERT_GE(flash.size(), image.size());
    EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + static_cast<std::ptrdiff_t>(image.size())), image);
}

const std::vector<std::string> kFlash = {"flash", Fixture("blink.hex"), "--erase", "page"};

}  // namespace

TEST(CliBoardSet, EachBoardRunsOnItsOwnAndTheSetSucceedsOnlyWhenEveryBoardDoes) {
    struct SetCase {
        const char* what;
        std::vector<BoardCase> boards;
        int status;
    };
    // blink.hex fills the mega328's pages at 0x000, 0x080 and 0x100.
    const BoardCase fine = {{}, true, nullptr, -1, "done"};
    const SetCase sets[] = {
        {"four boards", {fine, fine, fine, fine}, 0},
        {"a fault and a hang-up among four",
         {fine,
          {{"--verify-error-page", "0x100"}, false, "write", 0x100, "verify-error:1"},
          // Closes the line after identification and the first page.
          {{"--close-after", "2"}, false, "write", -2, "line-lost"},
          fine},
         1},
    };
    for (const SetCase& s : sets) {
        SCOPED_TRACE(s.what);
        const SetRun set = RunSet(s.boards, kFlash, true);
        EXPECT_EQ(set.run.status, s.status) << set.run.err;
        const std::vector<JsonValue> events = JsonEvents(set.run.out);
        const JsonValue result = ResultEvent(events);
        ASSERT_TRUE(result.is_object());
        EXPECT_EQ(result.at("ok").get<bool>(), s.status == 0);
        ASSERT_EQ(result.at("boards").size(), s.boards.size());

        for (size_t i = 0; i < s.boards.size(); ++i) {
            const BoardCase& c = s.boards[i];
            const std::string& port = set.boards[i]->board.PtyPath();
            SCOPED_TRACE(port);
            const JsonValue& board = result.at("boards").at(i);
            // The given order, each with its device and how its own run ended.
            EXPECT_EQ(Keys(board).front(), "port");
            EXPECT_EQ(board.at("port").get<std::string>(), port);
            EXPECT_EQ(board.at("device").get<std::string>(), port);
            EXPECT_EQ(board.at("ok").get<bool>(), c.ok);
            EXPECT_EQ(board.at("outcome").get<std::string>(), c.ok ? "succeeded" : "failed");
            EXPECT_EQ(board.contains("stage") ? board.at("stage").get<std::string>() : "", c.stage ? c.stage : "");
            // A hang-up is noticed at a page that depends on timing (-2: any).
            if (c.address != -2) {
                EXPECT_EQ(board.contains("address") ? Integer(board.at("address")) : -1, c.address);
            }
            EXPECT_EQ(board.contains("board") ? board.at("board").get<std::string>() : "", "ZQ-KV mega328");
            EXPECT_TRUE(board.contains("seconds") && board.at("seconds").is_number());

            // Every event of this board carries its port and device.
            std::vector<JsonValue> own;
            for (const JsonValue& e : events)
                if (e.contains("port") && e.at("port").get<std::string>() == port) own.push_back(e);
            for (const JsonValue& e : own) EXPECT_EQ(e.value("device", ""), port);
            const std::vector<std::string> codes = MessageCodes(own);
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.front(), c.firstCode);
            EXPECT_FALSE(EventsNamed(own, "progress").empty());
            if (c.ok) ExpectFlashHoldsTheFile(*set.boards[i]);
        }
        // No event without a port but the result.
        for (const JsonValue& e : events)
            if (e.at("event").get<std::string>() != "result") {
                EXPECT_TRUE(e.contains("port"));
            }
    }
}

TEST(CliBoardSet, APersonReadsALineForEachBoardAndASummaryTable) {
    const BoardCase fine = {{}, true, nullptr, -1, "done"};
    const SetRun set = RunSet({fine, {{"--verify-error-block", "0"}, false, "write", 0, "verify-error:2"}},
                              {"eeprom", Fixture("blink.eep")}, false);
    EXPECT_EQ(set.run.status, 1);
    const std::string first = set.boards[0]->board.PtyPath(), second = set.boards[1]->board.PtyPath();
    // Not a terminal: plain lines, each with its port.
    EXPECT_NE(set.run.err.find(first + ": プログラミング終了\n"), std::string::npos) << set.run.err;
    EXPECT_NE(set.run.err.find(first + ": ok\n"), std::string::npos) << set.run.err;
    EXPECT_NE(set.run.err.find(second + ": ベリファイエラー(2)\n"), std::string::npos) << set.run.err;
    EXPECT_NE(set.run.err.find(second + ": failed\n"), std::string::npos) << set.run.err;
    // The table: a header, then a row per board in the given order.
    std::istringstream rows(set.run.out);
    std::string header, row1, row2, rest;
    std::getline(rows, header);
    std::getline(rows, row1);
    std::getline(rows, row2);
    EXPECT_FALSE(std::getline(rows, rest)) << set.run.out;
    EXPECT_EQ(header.rfind("ENTRY", 0), 0u) << header;
    for (const char* column : {"DEVICE", "BOARD", "TIME", "RESULT"}) EXPECT_NE(header.find(column), std::string::npos);
    EXPECT_EQ(row1.rfind(first + " ", 0), 0u) << row1;
    EXPECT_NE(row1.find("ZQ-KV mega328"), std::string::npos) << row1;
    EXPECT_NE(row1.find("succeeded"), std::string::npos) << row1;
    EXPECT_EQ(row2.rfind(second + " ", 0), 0u) << row2;
    EXPECT_NE(row2.find("failed at write 0x00000"), std::string::npos) << row2;
}

TEST(CliBoardSet, APortGivenTwiceIsAUsageErrorAndTouchesNoBoard) {
    BoardRun board("mega328");
    const CliRun run = RunCli({{"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--port",
                                board.board.PtyPath(), "--json"},
                               board.dir.Path().string(),
                               false});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "{\"event\":\"result\",\"ok\":false}\n");
    EXPECT_TRUE(board.PcBytes().empty());
}

TEST(CliBoardSet, AllMeansEveryComEntryOfTheSettingsFile) {
    // This machine has no boards of its own: all is what [Ports] maps.
    BoardRun third("mega328"), ninth("mega328");
    third.dir.Write("Kelvane.ini", "[Setting]\nFlashErase=1\n[Ports]\nCOM9=" + ninth.board.PtyPath() +
                                       "\nCOM3=" + third.board.PtyPath() + "\nCOM12=\n");
    const CliRun run = RunCli({{"flash", Fixture("blink.hex"), "--port", "all", "--json"}, third.dir.Path().string(),
                               false});
    EXPECT_EQ(run.status, 0) << run.err;
    const JsonValue result = ResultEvent(JsonEvents(run.out));
    ASSERT_TRUE(result.is_object());
    ASSERT_EQ(result.at("boards").size(), 2u) << run.out;
    EXPECT_EQ(result.at("boards").at(0).at("port").get<std::string>(), "COM3");
    EXPECT_EQ(result.at("boards").at(0).at("device").get<std::string>(), third.board.PtyPath());
    EXPECT_EQ(result.at("boards").at(1).at("port").get<std::string>(), "COM9");
    EXPECT_EQ(result.at("boards").at(1).at("device").get<std::string>(), ninth.board.PtyPath());
    ExpectFlashHoldsTheFile(third);
    ExpectFlashHoldsTheFile(ninth);
}

TEST(CliBoardSet, InterruptReachesEveryRunWhichFinishesItsPageInFlight) {
    std::vector<std::unique_ptr<BoardRun>> boards;
    CliCall call{{"flash", Fixture("blink.hex"), "--erase", "page", "--json"}, "", false};
    for (int i = 0; i < 2; ++i) {
        boards.push_back(std::make_unique<BoardRun>("mega328", std::vector<std::string>{"--line-rate"}));
        call.args.insert(call.args.end(), {"--port", boards.back()->board.PtyPath()});
    }
    call.cwd = boards.front()->dir.Path().string();
    call.signal = SIGINT;
    call.signalAfter = "\"event\":\"progress\"";
    call.signalDelayMs = 30;
    const CliRun run = RunCli(call);
    EXPECT_EQ(run.status, 1);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    const JsonValue result = ResultEvent(events);
    ASSERT_TRUE(result.is_object());
    EXPECT_FALSE(result.at("ok").get<bool>());
    ASSERT_EQ(result.at("boards").size(), 2u);
    for (size_t i = 0; i < boards.size(); ++i) {
        const JsonValue& board = result.at("boards").at(i);
        SCOPED_TRACE(board.at("port").get<std::string>());
        // Each stopped between pages, said so once, and left its board ready.
        EXPECT_EQ(board.contains("stage") ? board.at("stage").get<std::string>() : "", "interrupted");
        std::vector<JsonValue> own;
        for (const JsonValue& e : events)
            if (e.contains("port") && e.at("port") == board.at("port")) own.push_back(e);
        EXPECT_EQ(MessageCodes(own), std::vector<std::string>{"interrupted"});
        // The boot loader was left between commands: it answers at once.
        EXPECT_EQ(boards[i]->host.IdentifyDevice(), 1);
        EXPECT_TRUE(boards[i]->host.messages.empty());
        boards[i]->host.m_link.Close();
    }
}

// A board on the controlling terminal of the set (a board on the console's
// UART; here a pty made the terminal of the set's session by `setsid
// --ctty`): each run sets its port's attributes, which from a process group
// in the background of that terminal would stop it with SIGTTOU for ever.
TEST(CliBoardSet, ABoardOnTheControllingTerminalIsWrittenLikeAnyOther) {
    BoardRun terminal("mega328"), other("mega328");
    CliCall call{{"flash", Fixture("blink.hex"), "--erase", "page", "--port", terminal.board.PtyPath(), "--port",
                  other.board.PtyPath(), "--json"},
                 terminal.dir.Path().string(),
                 false};
    call.runThrough = {"setsid", "--ctty", "--wait"};
    call.input = terminal.board.PtyPath();
    const CliRun run = RunCli(call);
    EXPECT_EQ(run.status, 0) << run.err;
    const JsonValue result = ResultEvent(JsonEvents(run.out));
    ASSERT_TRUE(result.is_object());
    ASSERT_EQ(result.at("boards").size(), 2u);
    for (const JsonValue& board : result.at("boards")) EXPECT_TRUE(board.at("ok").get<bool>()) << board.dump();
    ExpectFlashHoldsTheFile(terminal);
    ExpectFlashHoldsTheFile(other);
}

// Entries, devices and messages of a set come from [Ports] and name paths:
// a person reads them escaped, in the lines of the boards and in the table.
TEST(CliBoardSet, APersonReadsTextsFromTheSettingsFileEscaped) {
    BoardRun board("mega328");
    const std::string hostile = board.dir.File("\x1B]0;owned\x07\x1B[2J");
    const std::string shown = board.dir.File("\\x1B]0;owned\\x07\\x1B[2J");
    board.dir.Write("Kelvane.ini", "[Ports]\nCOM1=" + board.board.PtyPath() + "\nCOM2=" + hostile + "\n");
    const CliRun run = RunCli({{"flash", Fixture("blink.hex"), "--port", "all"}, board.dir.Path().string(), false});
    EXPECT_EQ(run.status, 1);
    for (const std::string* out : {&run.out, &run.err}) {
        for (const char control : {'\x1B', '\x07'}) EXPECT_EQ(out->find(control), std::string::npos) << *out;
    }
    EXPECT_NE(run.err.find("COM2: デバイスとの通信ができません。 " + shown + ": デバイスが存在しません"), std::string::npos)
        << run.err;
    std::istringstream rows(run.out);
    std::string header, row1, row2;
    std::getline(rows, header);
    std::getline(rows, row1);
    std::getline(rows, row2);
    EXPECT_EQ(row2.rfind("COM2", 0), 0u) << row2;
    EXPECT_NE(row2.find(shown), std::string::npos) << row2;
    ExpectFlashHoldsTheFile(board);
}
