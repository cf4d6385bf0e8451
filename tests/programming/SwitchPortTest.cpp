/*
 * Sets the board's switch port through the host and checks the bytes sent, the reply's evaluation
 * and the message shown. The run identifies the board first, then sends a command byte and the
 * port index. The last test covers the pin lists and the encoding of the dialog's result without a
 * board.
 */
#include <gtest/gtest.h>

#include "programming/Protocol.h"
#include "programming/SwitchPortPins.h"
#include "tests/support/virtual-board/BoardRun.h"

TEST(SwitchPort, SendsThePortIndexAndReportsDone) {
    BoardRun run("mega128");
    run.SwitchPort(3, 2);  // mega128, PE7
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"設定終了"});
    EXPECT_EQ(run.host.icons, std::vector<MessageIcon>{MessageIcon::Information});
    std::vector<uint8_t> expected = IdentifyBytes();
    AppendBytes(expected, {CMD_SET_SWITCH_PORT, 0x02});
    EXPECT_EQ(run.PcBytes(), expected);
    EXPECT_TRUE(run.Idle());
}

TEST(SwitchPort, BoardChosenInTheDialogIsNotCompared) {
    BoardRun run("mega88");
    // Only the index goes out; the board picked in the list is not sent.
    run.SwitchPort(3, 3);  // mega128 PG4 on a mega88
    EXPECT_EQ(run.PcBytes().back(), 0x03);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"設定終了"});
}

TEST(SwitchPort, ReplyWithAnotherSettingFails) {
    // Reply bytes 11..20 answer the command; byte 7 of it is reply 18.
    BoardRun run("mega88", {"--wrong-byte", "18:35"});
    run.SwitchPort(0, 1);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"設定失敗"});
    EXPECT_TRUE(run.Idle());
}

TEST(SwitchPort, AnyByteWithTheRightLowBitsCounts) {
    // The expected index is 1. 0xF1 ends in the bits 001 and passes, while 0x35 in the test above
    // ends in 101 and fails, so more than the lowest two bits are compared.
    BoardRun run("mega88", {"--wrong-byte", "18:F1"});
    run.SwitchPort(0, 1);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"設定終了"});
}

TEST(SwitchPort, ShortReplyTimesOut) {
    // Replies 11 to 14 arrive, four of the ten, before the board falls silent.
    BoardRun run("mega88", {"--silent-at", "15"});
    run.SwitchPort(0, 0);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"通信タイムアウトエラー(0)"});
    EXPECT_TRUE(run.Idle());
}

TEST(SwitchPort, CancelledDialogSendsNothing) {
    BoardRun run("mega88");
    run.host.switchPortDialogResult = 0;
    EXPECT_EQ(run.host.SetSwitchPort().end, RunEnd::Cancelled);
    EXPECT_EQ(run.host.switchPortDialogRuns, 1);
    EXPECT_TRUE(run.host.messages.empty());
    // Cancelling comes before any contact with the board, so not even an identification is sent.
    EXPECT_TRUE(run.host.events.empty());
    EXPECT_TRUE(run.PcBytes().empty());
}

TEST(SwitchPortPins, ListsAndPreselection) {
    const auto& names = SwitchPortNames(0);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"PB5", "PD2"}));
    EXPECT_EQ(SwitchPortNames(2).size(), 2u);
    EXPECT_EQ(std::string(SwitchPortNames(3)[3]), "PG4");
    EXPECT_TRUE(SwitchPortNames(4).empty());
    EXPECT_EQ(SwitchPortPreselected(0), 1);
    EXPECT_EQ(SwitchPortPreselected(3), 3);
    // The upper half holds the board index plus one and the lower half the port: 3 and 2 give
    // 0x40002. The added one keeps the first choice, 0 and 0, apart from the 0 that means
    // cancelled.
    EXPECT_EQ(EncodeSwitchPortResult(0, 0), 0x10000);
    EXPECT_EQ(EncodeSwitchPortResult(3, 2), 0x40002);
}
