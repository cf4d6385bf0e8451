// tavrin-cli where a shell or a user can surprise it: standard streams
// closed, a reader that goes away, Ctrl-C in the middle of a run.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/support/virtual-board/BoardRun.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

namespace {

std::vector<uint8_t> FileImage() {
    const std::string bytes = TempDir::Read(Fixture("blink.hex.fillff.bin"));
    return {bytes.begin(), bytes.end()};
}

bool Contains(const std::vector<uint8_t>& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The board's Flash holds the file below `end` and is untouched from there.
void ExpectWrittenBelow(const BoardRun& board, uint32_t end) {
    const std::vector<uint8_t> image = FileImage();
    const std::vector<uint8_t> flash = board.board.Flash();
    for (uint32_t a = 0; a < image.size(); ++a) ASSERT_EQ(flash[a], a < end ? image[a] : 0xFF) << a;
}

}  // namespace

TEST(CliStreams, WithAStandardStreamClosedNothingButTheProtocolReachesTheBoard) {
    struct Case {
        const char* what;
        bool closeOut, closeErr, json;
    };
    const Case cases[] = {
        {"standard output closed, --json", true, false, true},
        {"standard error closed", false, true, false},
        {"both closed", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardRun board("mega328");
        std::vector<std::string> args = {"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--erase",
                                         "page"};
        if (c.json) args.push_back("--json");
        CliCall call{args, board.dir.Path(), false};
        call.closeOut = c.closeOut;
        call.closeErr = c.closeErr;
        const CliRun run = RunCli(call);
        EXPECT_EQ(run.status, 0);
        const std::vector<uint8_t> pc = board.PcBytes();
        EXPECT_FALSE(Contains(pc, "{\"event\""));
        EXPECT_FALSE(Contains(pc, "プログラミング終了"));
        ExpectWrittenBelow(board, static_cast<uint32_t>(FileImage().size()));
    }
}

TEST(CliSignals, InterruptFinishesThePageInFlightAndLeavesTheBoardReady) {
    BoardRun board("mega328", {"--line-rate"});
    CliCall call{{"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--erase", "page", "--json"},
                 board.dir.Path(), false};
    call.signal = SIGINT;
    call.signalAfter = "\"event\":\"progress\"";
    call.signalDelayMs = 30;  // a page takes about 80 ms at line rate: mostly lands inside one
    const CliRun run = RunCli(call);
    EXPECT_EQ(run.status, 1);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(MessageLines(events), std::vector<std::string>{"warning:中断しました。"});
    EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"interrupted"});
    const JsonValue result = ResultEvent(events);
    ASSERT_TRUE(result.is_object());
    EXPECT_FALSE(result.at("ok").get<bool>());
    EXPECT_EQ(result.at("stage").get<std::string>(), "interrupted");
    const int64_t stoppedAt = Integer(result.at("address"));
    EXPECT_GT(stoppedAt, 0);
    EXPECT_EQ(stoppedAt % 128, 0);
    ExpectWrittenBelow(board, static_cast<uint32_t>(stoppedAt));

    // The boot loader was left between commands: it answers at once.
    EXPECT_EQ(board.host.IdentifyDevice(), 1);
    EXPECT_TRUE(board.host.messages.empty());
    EXPECT_LT(board.host.ticks, 10);
    board.host.m_link.Close();
}

TEST(CliSignals, ASecondInterruptEndsTheProgramAtOnce) {
    // Page 0 takes replies 11 to 15; page 128 waits for an acknowledgement
    // that never comes, so both signals find the run inside that page.
    BoardRun board("mega328", {"--silent-at", "16"});
    CliCall call{{"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--json"}, board.dir.Path(), false};
    call.signal = SIGINT;
    call.signalAfter = "\"event\":\"progress\"";
    call.signalDelayMs = 300;  // well inside the 3 s wait for page 128
    call.signalCount = 2;
    const CliRun run = RunCli(call);
    EXPECT_EQ(run.status, 128 + SIGINT) << run.out << run.err;
}

TEST(CliSignals, AReaderThatGoesAwayDoesNotStopTheRun) {
    // As `tavrin-cli ... --json | head -c 10`.
    BoardRun board("mega328");
    CliCall call{{"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--erase", "page", "--json"},
                 board.dir.Path(), false};
    call.outLimit = 10;
    const CliRun run = RunCli(call);
    EXPECT_EQ(run.out.size(), 10u);
    // The run completed; the lost output still fails the command.
    EXPECT_EQ(run.status, 1);
    ExpectWrittenBelow(board, static_cast<uint32_t>(FileImage().size()));
}
