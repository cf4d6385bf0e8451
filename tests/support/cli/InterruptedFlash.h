// Ctrl-C in the middle of a flash run, as every build of tavrin-cli must take
// it (tests/cli for Linux, tests/windows under Wine): the page in flight is
// finished, the run ends with "中断しました。" and the interrupted result,
// and the boot loader is left between commands. Header only: the test
// programs that use it link cli_process_support and virtual_board_support.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"
#include "tests/support/virtual-board/BoardRun.h"

// What blink.hex puts into Flash from address 0, gaps as 0xFF.
inline std::vector<uint8_t> BlinkImage() {
    const std::string bytes = TempDir::Read(Fixture("blink.hex.fillff.bin"));
    return {bytes.begin(), bytes.end()};
}

// The board's Flash holds blink.hex below `end` and is untouched from there.
inline void ExpectBlinkWrittenBelow(const BoardRun& board, uint32_t end) {
    const std::vector<uint8_t> image = BlinkImage();
    const std::vector<uint8_t> flash = board.board.Flash();
    ASSERT_GE(flash.size(), image.size());
    for (uint32_t a = 0; a < image.size(); ++a) ASSERT_EQ(flash[a], a < end ? image[a] : 0xFF) << a;
}

// The board for it: a mega328 (pages of 128 bytes) at line rate, where a
// page takes about 80 ms.
inline BoardRun InterruptedFlashBoard() { return BoardRun("mega328", {"--line-rate"}); }

// blink.hex in page erase over `port`; SIGINT once the first progress event
// is out and 30 ms more have passed, which mostly lands inside a page.
inline CliCall InterruptedFlashCall(const BoardRun& board, const std::string& port) {
    CliCall call{{"flash", Fixture("blink.hex"), "--port", port, "--erase", "page", "--json"}, board.dir.Path(), false};
    call.signal = SIGINT;
    call.signalAfter = "\"event\":\"progress\"";
    call.signalDelayMs = 30;
    return call;
}

inline void ExpectInterruptedBetweenPages(const CliRun& run, BoardRun& board) {
    EXPECT_EQ(run.status, 1) << run.err;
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
    ExpectBlinkWrittenBelow(board, static_cast<uint32_t>(stoppedAt));

    // The boot loader was left between commands: it answers at once.
    EXPECT_EQ(board.host.IdentifyDevice(), 1);
    EXPECT_TRUE(board.host.messages.empty());
    EXPECT_LT(board.host.ticks, 10);
    board.host.m_link.Close();
}
