#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/VirtualBoard.h"
#include "tests/virtual-board/Exchange.h"
#include "tests/virtual-board/PcPort.h"

TEST(VirtualBoardFaults, SilentAtStopsSendingFromThatByteOn) {
    // Bytes 1-10 are the identity, 11 the first piece's acknowledgement.
    VirtualBoard board("mega88", {"--silent-at", "12"});
    PcPort pc(board.PtyPath());
    ASSERT_EQ(Identify(pc), "BL008810\r\n");

    pc.Send(Header(command::WriteFlashPage, 0));
    pc.Send(Pattern(32, 0));
    EXPECT_EQ(pc.Receive(1), std::vector<std::uint8_t>{reply::ChunkOk});
    pc.Send(Pattern(32, 32));
    ASSERT_TRUE(board.WaitForTranscript("-- silent from reply byte 12"));
    EXPECT_TRUE(pc.NothingWaiting());

    // The board goes on taking the command; the result stays unsent.
    pc.Send({0xE0});
    ASSERT_TRUE(board.WaitForTranscript("PC E0\n"));
    EXPECT_TRUE(pc.NothingWaiting());
    EXPECT_EQ(board.Flash()[0x3F], 0x3F);
}

TEST(VirtualBoardFaults, WrongByteReplacesExactlyTheCountedBytes) {
    // Byte 3 is the identity's first '0'; byte 11 the ready reply to a masked header.
    VirtualBoard board("mega88", {"--wrong-byte", "3:55", "--wrong-byte", "11:41"});
    PcPort pc(board.PtyPath());
    EXPECT_EQ(Identify(pc), "BLU08810\r\n");
    pc.Send(Header(command::WriteFlashMasked, 0));
    EXPECT_EQ(pc.Receive(1), std::vector<std::uint8_t>{reply::AddressError});
}

TEST(VirtualBoardFaults, VerifyErrorOnlyForTheNamedPageAndBlock) {
    VirtualBoard board("mega88", {"--verify-error-page", "0x40", "--verify-error-block", "0x20"});
    PcPort pc(board.PtyPath());
    const std::vector<std::uint8_t> page = Pattern(64, 0);
    const std::vector<std::uint8_t> block = Pattern(16, 0);

    EXPECT_EQ(Write(pc, command::WriteFlashPage, 0x00, page, 32).back(), reply::ResultOk);
    EXPECT_EQ(Write(pc, command::WriteFlashPage, 0x40, page, 32).back(), reply::ResultVerifyError);
    EXPECT_EQ(Write(pc, command::WriteEepromBlock, 0x10, block, 16).back(), reply::ResultOk);
    EXPECT_EQ(Write(pc, command::WriteEepromBlock, 0x20, block, 16).back(), reply::ResultVerifyError);

    // The failed page and block keep what they held.
    std::vector<std::uint8_t> flash = board.Flash();
    EXPECT_EQ(std::vector<std::uint8_t>(flash.begin(), flash.begin() + 64), page);
    EXPECT_EQ(std::vector<std::uint8_t>(flash.begin() + 64, flash.begin() + 128), std::vector<std::uint8_t>(64, 0xFF));
    std::vector<std::uint8_t> eeprom = board.Eeprom();
    EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin() + 0x10, eeprom.begin() + 0x20), block);
    EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin() + 0x20, eeprom.begin() + 0x30),
              std::vector<std::uint8_t>(16, 0xFF));
}

TEST(VirtualBoardFaults, CloseAfterEndsTheLineForThePc) {
    std::string link = testing::TempDir() + "virtual-board-close-" + std::to_string(getpid());
    VirtualBoard board("mega88", {"--close-after", "2", "--link", link});
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    PcPort pc(link);
    EXPECT_EQ(Identify(pc), "BL008810\r\n");
    EXPECT_EQ(Erase(pc, 0x40), std::vector<std::uint8_t>{reply::ResultOk});

    // The next exchange fails at the write or at the read; it does not hang.
    bool sent = pc.Send({'*', 'B', 'T', 'L', 'D'});
    EXPECT_TRUE(!sent || pc.Fails());
    EXPECT_EQ(board.WaitForExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_NE(board.Transcript().find("-- line closed after 2 commands"), std::string::npos);
}
