/*
 * Runs switch-port against a virtual board and checks both ends: the bytes the board received and
 * the events, text and exit status the command gave back. The table drives the success path over
 * pins and chips; a separate test has the board answer wrongly and expects status 1.
 */
#include <gtest/gtest.h>

#include "programming/Protocol.h"
#include "tests/support/virtual-board/BoardRun.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

namespace {

struct PinCase {
    const char* pin;
    const char* chip;
    uint8_t index;  // the byte that follows "("
};

// The index is counted per chip, so PB5 on mega328 and PB7 on mega128 both send 0. The lower-case
// pg4 checks that letter case is ignored.
const PinCase kPins[] = {
    {"PB5", "mega328", 0}, {"PD2", "mega88", 1}, {"PB7", "mega128", 0},
    {"PD7", "mega128", 1}, {"PE7", "mega128", 2}, {"pg4", "mega128", 3},
};

void PrintTo(const PinCase& c, std::ostream* os) { *os << c.pin; }

class CliSwitchPort : public ::testing::TestWithParam<PinCase> {};

}  // namespace

TEST_P(CliSwitchPort, SendsThePinsIndexAndSucceedsOnTheConfirmation) {
    const PinCase& c = GetParam();
    BoardRun board(c.chip);
    const CliRun run =
        RunCli({{"switch-port", "--port", board.board.PtyPath(), "--pin", c.pin, "--json"}, board.dir.Path(), false});
    EXPECT_EQ(run.status, 0);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(MessageLines(events), std::vector<std::string>{"information:設定終了"});
    EXPECT_TRUE(ResultOk(events));
    // The comparison is exact: extra, missing or reordered bytes fail. For PD7 the tail is the
    // command, then 1.
    std::vector<uint8_t> expected = IdentifyBytes();
    AppendBytes(expected, {CMD_SET_SWITCH_PORT, c.index});
    EXPECT_EQ(board.PcBytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Pins, CliSwitchPort, ::testing::ValuesIn(kPins),
                         [](const auto& info) { return std::string(info.param.pin); });

TEST(CliSwitchPort, ASettingTheBoardDoesNotConfirmFails) {
    // Byte 7 of the reply to "(" (the 18th byte the board sends) names another pin.
    BoardRun board("mega88", {"--wrong-byte", "18:35"});
    const CliRun run =
        RunCli({{"switch-port", "--port", board.board.PtyPath(), "--pin", "PD2"}, board.dir.Path(), false});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "設定失敗\n");
}
