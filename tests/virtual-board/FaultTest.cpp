/*
 * Starts the board with fault options and checks that the fault strikes where the option says and
 * nowhere else. Replies are counted in bytes from the board's start, so the identity exchange uses
 * up the first ten before a test reaches the reply it is after. The board's transcript tells when
 * it has got to a given point, which makes a check for silence meaningful.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/virtual-board/VirtualBoard.h"
#include "tests/support/virtual-board/PcPort.h"
#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/virtual-board/Pattern.h"

TEST(VirtualBoardFaults, SilentAtStopsSendingFromThatByteOn) {
    // Bytes 1-10 are the identity, 11 the first piece's acknowledgement.
    VirtualBoard board("mega88", {"--silent-at", "12"});
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // Takes reply bytes 1 to 10; without this exchange the count below would be off.
    ASSERT_EQ(loader.Identify(), "BL008810\r\n");

    pc.Send(protocol::Header(protocol::kWriteFlashPage, 0));
    pc.Send(Pattern(32, 0));
    EXPECT_EQ(pc.Receive(1), std::vector<std::uint8_t>{protocol::kPieceOk});
    pc.Send(Pattern(32, 32));
    // Waits until the board has reached the withheld reply; checked earlier, an empty line could
    // just mean that it was not there yet.
    ASSERT_TRUE(board.WaitForTranscript("-- silent from reply byte 12"));
    EXPECT_TRUE(pc.NothingWaiting());

    // The board goes on taking the command; the result stays unsent.
    pc.Send({0xE0});
    // E0 is the right checksum: the bytes 0 to 63 add up to 2016, or 0x7E0.
    ASSERT_TRUE(board.WaitForTranscript("PC E0\n"));
    EXPECT_TRUE(pc.NothingWaiting());
    // The last byte of the page is in Flash although its result was never sent.
    EXPECT_EQ(board.Flash()[0x3F], 0x3F);
}

TEST(VirtualBoardFaults, WrongByteReplacesExactlyTheCountedBytes) {
    // Byte 3 is the identity's first '0'; byte 11 the ready reply to a masked header.
    VirtualBoard board("mega88", {"--wrong-byte", "3:55", "--wrong-byte", "11:41"});
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // 0x55 is 'U', in the place of the first '0'.
    EXPECT_EQ(loader.Identify(), "BLU08810\r\n");
    pc.Send(protocol::Header(protocol::kWriteFlashMasked, 0));
    EXPECT_EQ(pc.Receive(1), std::vector<std::uint8_t>{protocol::kAddressRefused});
}

TEST(VirtualBoardFaults, VerifyErrorOnlyForTheNamedPageAndBlock) {
    VirtualBoard board("mega88", {"--verify-error-page", "0x40", "--verify-error-block", "0x20"});
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    const std::vector<std::uint8_t> page = Pattern(64, 0);
    const std::vector<std::uint8_t> block = Pattern(16, 0);

    // Only the last reply, the result, is compared; the write before the named address must still
    // succeed.
    EXPECT_EQ(loader.Write(protocol::kWriteFlashPage, 0x00, page, 32).back(), protocol::kOk);
    EXPECT_EQ(loader.Write(protocol::kWriteFlashPage, 0x40, page, 32).back(), protocol::kVerifyError);
    EXPECT_EQ(loader.Write(protocol::kWriteEepromBlock, 0x10, block, 16).back(), protocol::kOk);
    EXPECT_EQ(loader.Write(protocol::kWriteEepromBlock, 0x20, block, 16).back(), protocol::kVerifyError);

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
    // The process id keeps test programs running side by side from sharing a link name.
    std::string link = testing::TempDir() + "virtual-board-close-" + std::to_string(getpid());
    VirtualBoard board("mega88", {"--close-after", "2", "--link", link});
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    PcPort pc(link);
    BootLoaderLink loader(pc);
    // This exchange and the erase below are the two commands after which the board closes the
    // line.
    EXPECT_EQ(loader.Identify(), "BL008810\r\n");
    EXPECT_EQ(loader.Erase(0x40), std::vector<std::uint8_t>{protocol::kOk});

    // The next exchange fails at the write or at the read; it does not hang.
    bool sent = pc.Send({'*', 'B', 'T', 'L', 'D'});
    // Fails is asked only when the send went through, as the closed line may show at either step.
    EXPECT_TRUE(!sent || pc.Fails());
    // The link and the transcript are checked once the board has exited, when its cleanup is over.
    EXPECT_EQ(board.WaitForExit(), 0);
    // symlink_status looks at the link itself; following it would report a dangling link as gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_NE(board.Transcript().find("-- line closed after 2 commands"), std::string::npos);
}
