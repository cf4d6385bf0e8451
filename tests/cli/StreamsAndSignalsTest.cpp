// tavrin-cli where a shell or a user can surprise it: standard streams
// closed, a reader that goes away, Ctrl-C in the middle of a run.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"
#include "tests/support/cli/InterruptedFlash.h"
#include "tests/support/virtual-board/BoardRun.h"

namespace {

bool Contains(const std::vector<uint8_t>& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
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
        ExpectBlinkWrittenBelow(board, static_cast<uint32_t>(BlinkImage().size()));
    }
}

TEST(CliSignals, InterruptFinishesThePageInFlightAndLeavesTheBoardReady) {
    BoardRun board = InterruptedFlashBoard();
    const CliRun run = RunCli(InterruptedFlashCall(board, board.board.PtyPath()));
    ExpectInterruptedBetweenPages(run, board);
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
    ExpectBlinkWrittenBelow(board, static_cast<uint32_t>(BlinkImage().size()));
}
