#include <gtest/gtest.h>

#include "tests/support/virtual-board/VirtualBoard.h"
#include "tests/support/virtual-board/PcPort.h"
#include "tests/support/protocol/BootLoaderLink.h"

struct SwitchCase {
    std::string chip;
    std::uint8_t setting;
    std::string reply;
};

std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
    return out << c.chip << " setting " << int{c.setting};
}

class SwitchPort : public testing::TestWithParam<SwitchCase> {};

// The reply is the identity with the new setting in byte 7, and the setting
// stays: the next identification shows it too.
TEST_P(SwitchPort, RepliesWithTheSettingAndKeepsIt) {
    const SwitchCase& c = GetParam();
    VirtualBoard board(c.chip);
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);

    pc.Send({protocol::kSetSwitchPort, c.setting});
    std::vector<std::uint8_t> reply = pc.Receive(10);
    EXPECT_EQ(std::string(reply.begin(), reply.end()), c.reply);
    EXPECT_EQ(loader.Identify(), c.reply);
}

INSTANTIATE_TEST_SUITE_P(VirtualBoard, SwitchPort,
                         testing::Values(SwitchCase{"mega88", 0, "BL008810\r\n"},
                                         SwitchCase{"mega88", 1, "BL008811\r\n"},
                                         SwitchCase{"mega128", 3, "BL012813\r\n"},
                                         // Only the low four bits are kept.
                                         SwitchCase{"mega328", 0x12, "BL032812\r\n"}));
