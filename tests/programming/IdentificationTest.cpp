#include <gtest/gtest.h>

#include "programming/DeviceTable.h"
#include "tests/support/virtual-board/BoardRun.h"

struct IdentifyCase {
    const char* chip;
    int row;
};

class IdentifyEachBoard : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(IdentifyEachBoard, MatchesItsRowAndLeavesTheLinkOpen) {
    BoardRun run(GetParam().chip);
    run.host.m_nDevice = 1;  // the entry chosen does not matter: the reply wins
    EXPECT_EQ(run.host.IdentifyDevice(), 1);
    EXPECT_EQ(run.host.m_nDevice, GetParam().row);
    EXPECT_EQ(run.host.m_link.Kind(), LINK_COM);
    EXPECT_TRUE(run.host.messages.empty());
    run.host.m_link.Close();
    EXPECT_EQ(run.PcBytes(), IdentifyBytes());
}

INSTANTIATE_TEST_SUITE_P(Boards, IdentifyEachBoard,
                         ::testing::Values(IdentifyCase{"mega88", 1}, IdentifyCase{"mega168", 2},
                                           IdentifyCase{"mega328", 3}, IdentifyCase{"mega128", 4}));

TEST(Identify, NineByteReplyRunsOutAndClosesTheLink) {
    BoardRun run("mega88", {"--identity", "BL008810\\r"});
    EXPECT_EQ(run.host.IdentifyDevice(), 0);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"ブートローダからの応答がありません。"});
    EXPECT_EQ(run.host.m_link.Kind(), LINK_NONE);
    EXPECT_GE(run.host.ticks, 30);
}

TEST(Identify, UnknownIdentityIsNotSupported) {
    BoardRun run("mega88", {"--identity", "XY123456\\r\\n"});
    run.host.m_nDevice = 3;
    EXPECT_EQ(run.host.IdentifyDevice(), 0);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"サポートされたデバイスではありません。"});
    EXPECT_EQ(run.host.m_nDevice, -1);
    EXPECT_EQ(run.host.m_link.Kind(), LINK_NONE);
}

TEST(Identify, OnlyTheFirstSevenCharactersCount) {
    BoardRun run("mega88", {"--identity", "BL0088199\\n"});
    EXPECT_EQ(run.host.IdentifyDevice(), 1);
    EXPECT_EQ(run.host.m_nDevice, 1);
    run.host.m_link.Close();
}

TEST(Identify, PortThatDoesNotOpenIsReportedWithTheReasonAfterABlankLine) {
    const struct {
        const char* entry;
        const char* reason;
    } cases[] = {
        {"COM255", "COM255: このCOM番号に当たるシリアルポートがありません。"},  // resolves to no port here
        {"/nonexistent/ttyUSB0", "/nonexistent/ttyUSB0: デバイスが存在しません(取り外されましたか?)。"},
    };
    for (const auto& c : cases) {
        TestHost host;
        host.SelectEntry(c.entry);
        EXPECT_EQ(host.IdentifyDevice(), 0);
        EXPECT_EQ(host.messages, std::vector<std::string>{std::string("デバイスとの通信ができません。\n\n") + c.reason});
        EXPECT_EQ(host.icons, std::vector<MessageIcon>{MessageIcon::Warning});
        EXPECT_EQ(host.m_link.Kind(), LINK_NONE);
    }
}

TEST(Identify, ComEntryResolvesThroughThePortsSection) {
    BoardRun run("mega328");
    run.dir.Write("Kelvane.ini", "[Ports]\nCOM7=" + run.board.PtyPath() + "\n");
    run.host.SelectEntry("COM7");
    EXPECT_EQ(run.host.IdentifyDevice(), 1);
    EXPECT_EQ(run.host.m_nDevice, 3);
    run.host.m_link.Close();
}

TEST(WaitReply, SilentBoardTimesOutWithTheCallersCode) {
    BoardRun run("mega88");
    ASSERT_EQ(run.host.IdentifyDevice(), 1);
    EXPECT_EQ(run.host.WaitReplyByte(0x2A), 0);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"通信タイムアウトエラー(2A)"});
    EXPECT_EQ(run.host.m_nTimeout, 0);
    run.host.m_link.Close();
}
