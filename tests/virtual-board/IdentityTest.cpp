/*
 * Checks the ten-byte answer to the identification request, as each board gives it by default and
 * as options change it. It also covers the state of a fresh board, whose Flash and EEPROM read as
 * 0xFF throughout, and a request that breaks off halfway.
 */
#include <gtest/gtest.h>

#include "tests/support/virtual-board/VirtualBoard.h"
#include "tests/virtual-board/BoardFacts.h"
#include "tests/support/virtual-board/PcPort.h"
#include "tests/support/protocol/BootLoaderLink.h"

class EachBoard : public testing::TestWithParam<BoardFacts> {};

TEST_P(EachBoard, AnswersItsIdentityAndHasErasedMemory) {
    const BoardFacts& facts = GetParam();
    VirtualBoard board(facts.chip);
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);

    EXPECT_EQ(loader.Identify(), facts.identity);
    EXPECT_EQ(board.Flash(), std::vector<std::uint8_t>(facts.flashSize, 0xFF));
    EXPECT_EQ(board.Eeprom(), std::vector<std::uint8_t>(facts.eepromSize, 0xFF));
}

INSTANTIATE_TEST_SUITE_P(VirtualBoard, EachBoard, testing::ValuesIn(kBoards),
                         [](const auto& info) { return info.param.chip; });

TEST(VirtualBoardIdentity, ByteSevenCarriesTheInitialSwitchPort) {
    VirtualBoard board("mega128", {"--switch-port", "3"});
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // Counted from 0, byte 7 is the '3' before the line end.
    EXPECT_EQ(loader.Identify(), "BL012813\r\n");
}

TEST(VirtualBoardIdentity, OverrideIsSentAsGivenWithEscapes) {
    // The doubled backslashes pass the escapes on as text, for the board to decode.
    VirtualBoard board("mega88", {"--identity", "XY\\x01\\x7f5678\\r\\n"});
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // The literal is split because \x7f would otherwise take the digits after it into the escape.
    EXPECT_EQ(loader.Identify(), std::string("XY\x01\x7f" "5678\r\n"));
}

TEST(VirtualBoardIdentity, NineByteOverrideLeavesTheTenthMissing) {
    VirtualBoard board("mega88", {"--identity", "BL00881\\r\\n"});
    PcPort pc(board.PtyPath());
    pc.Send({'*', 'B', 'T', 'L', 'D'});
    EXPECT_EQ(pc.Receive(9), std::vector<std::uint8_t>({'B', 'L', '0', '0', '8', '8', '1', '\r', '\n'}));
    // Once the transcript shows the nine bytes, a tenth is not merely late.
    ASSERT_TRUE(board.WaitForTranscript("BL 42 4C 30 30 38 38 31 0D 0A"));
    EXPECT_TRUE(pc.NothingWaiting());
}

TEST(VirtualBoardIdentity, BrokenRequestIsDroppedAndTheNextOneAnswered) {
    VirtualBoard board("mega168");
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // The line then carries *BT*BTLD, so the second '*' has to start a new request.
    pc.Send({'*', 'B', 'T'});
    EXPECT_EQ(loader.Identify(), "BL016810\r\n");
    EXPECT_NE(board.Transcript().find("-- incomplete identification request"), std::string::npos);
}
