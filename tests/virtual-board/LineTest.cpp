/*
 * Runs a virtual board and talks to it as the PC would, through its pseudo-terminal. Each test
 * starts a board with a chip name and options, opens a PcPort on its path and sends commands
 * either through BootLoaderLink or as raw bytes. The results are then checked in the replies, the
 * board's Flash and EEPROM, its transcript or its exit status.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

#include "tests/support/virtual-board/VirtualBoard.h"
#include "tests/support/virtual-board/PcPort.h"
#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/virtual-board/BoardFacts.h"
#include "tests/virtual-board/Pattern.h"

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// board is told to read it.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// The tool opens and closes the port once per operation; the board lives on
// and loses nothing between operations.
TEST(VirtualBoardLine, SurvivesThePcClosingAndReopeningThePort) {
    VirtualBoard board("mega88");
    {
        PcPort pc(board.PtyPath());
        BootLoaderLink loader(pc);
        EXPECT_EQ(loader.Identify(), "BL008810\r\n");
    }
    {
        PcPort pc(board.PtyPath());
        BootLoaderLink loader(pc);
        // 64 bytes in pieces of 32 make two pieces: one kPieceOk for each, then kOk for the page.
        EXPECT_EQ(loader.Write(protocol::kWriteFlashPage, 0x80, Pattern(64, 7), 32),
                  std::vector<std::uint8_t>({protocol::kPieceOk, protocol::kPieceOk, protocol::kOk}));
    }
    {
        // A command the port is closed in the middle of goes on with the next opening.
        PcPort pc(board.PtyPath());
        // Only the header goes out before the scope closes the port; the data and its checksum
        // follow through the next one.
        pc.Send(protocol::Header(protocol::kWriteEepromBlock, 0x10));
    }
    PcPort pc(board.PtyPath());
    pc.Send(Pattern(16, 1));
    EXPECT_EQ(pc.Receive(1), std::vector<std::uint8_t>{protocol::kPieceOk});
    pc.Send({0x88});  // 1 + 2 + ... + 16
    EXPECT_EQ(pc.Receive(1), std::vector<std::uint8_t>{protocol::kOk});

    // The page's first byte is 7. The EEPROM block began at 0x10, so its sixteenth byte, 16, lies
    // at 0x1F.
    EXPECT_EQ(board.Flash()[0x80], 7);
    EXPECT_EQ(board.Eeprom()[0x1F], 16);
    EXPECT_EQ(board.Stop(), 0);
}

TEST(VirtualBoardLine, TranscriptRecordsBothDirectionsAndEvents) {
    // The doubled backslashes hand the board the escapes as text; it sends them as the two bytes
    // CR and LF.
    VirtualBoard board("mega88", {"--app-greeting", "Hi\\r\\n"});
    {
        PcPort pc(board.PtyPath());
        BootLoaderLink loader(pc);
        EXPECT_EQ(loader.Identify(), "BL008810\r\n");
        EXPECT_EQ(loader.Erase(0), std::vector<std::uint8_t>{protocol::kOk});
        // 0x7E starts no command: the board drops it and takes the next byte as a command, though
        // both came in one send.
        pc.Send({0x7E, protocol::kStartApplication, 0, 0, 0});
        EXPECT_EQ(pc.Receive(4), std::vector<std::uint8_t>({'H', 'i', '\r', '\n'}));
        // After the application the boot loader answers again.
        EXPECT_EQ(loader.Identify(), "BL008810\r\n");
    }
    ASSERT_EQ(board.Stop(), 0);
    // The stray 7E appears twice, once as a received byte and once as the event of ignoring it.
    EXPECT_EQ(board.Transcript(),
              "PC 2A 42 54 4C 44\n"
              "BL 42 4C 30 30 38 38 31 30 0D 0A\n"
              "PC 26 00 00 00\n"
              "BL 80\n"
              "PC 7E\n"
              "-- ignored 7E\n"
              "PC 29 00 00 00\n"
              "-- start application 1\n"
              "BL 48 69 0D 0A\n"
              "PC 2A 42 54 4C 44\n"
              "BL 42 4C 30 30 38 38 31 30 0D 0A\n");
}

TEST(VirtualBoardLine, LinkNamesThePtyUntilTheBoardStops) {
    // The process id keeps test programs running at the same time from sharing a link name.
    std::string link = testing::TempDir() + "virtual-board-link-" + std::to_string(getpid());
    VirtualBoard board("mega168", {"--link", link});
    EXPECT_EQ(std::filesystem::read_symlink(link), board.PtyPath());
    PcPort pc(link);
    BootLoaderLink loader(pc);
    EXPECT_EQ(loader.Identify(), "BL016810\r\n");
    EXPECT_EQ(board.Stop(), 0);
    // symlink_status looks at the link itself. Following it would also report nothing for a link
    // left behind whose pseudo-terminal is gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(VirtualBoardLine, PreloadedMemoryIsKeptAndDumped) {
    // The files live in a folder of their own that outlives the board's start.
    std::string folder = testing::TempDir() + "virtual-board-in-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    std::vector<std::uint8_t> flash = Pattern(300, 0x20);
    std::vector<std::uint8_t> eeprom = Pattern(kBoards[0].eepromSize, 0x00);
    WriteFile(folder + "/flash.bin", flash);
    WriteFile(folder + "/eeprom.bin", eeprom);
    {
        VirtualBoard board("mega88", {"--flash-in", folder + "/flash.bin", "--eeprom-in", folder + "/eeprom.bin"});
        // The file fills only the first 300 bytes; resize keeps those and adds 0xFF, the value
        // expected in the rest of the Flash.
        flash.resize(kBoards[0].flashSize, 0xFF);
        EXPECT_EQ(board.Flash(), flash);
        EXPECT_EQ(board.Eeprom(), eeprom);
    }
    std::filesystem::remove_all(folder);
}

TEST(VirtualBoardLine, RefusesWhatItCannotStartWith) {
    // A failed start surfaces as an exception from the constructor, so there is no board left to
    // stop.
    EXPECT_THROW(VirtualBoard("mega99"), std::runtime_error);
    EXPECT_THROW(VirtualBoard("mega88", {"--wrong-byte", "0:55"}), std::runtime_error);
    EXPECT_THROW(VirtualBoard("mega88", {"--flash-in", "/nonexistent/flash.bin"}), std::runtime_error);
}

// With the line modelled the exchanges are the same, only slower; timing
// itself is measured in bench/, not here.
TEST(VirtualBoardLine, LineRateKeepsTheProtocol) {
    VirtualBoard board("mega328", {"--line-rate"});
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    EXPECT_EQ(loader.Identify(), "BL032810\r\n");
    EXPECT_EQ(loader.Write(protocol::kWriteFlashPage, 0x7B80, Pattern(128, 3), 32),
              std::vector<std::uint8_t>({protocol::kPieceOk, protocol::kPieceOk, protocol::kPieceOk, protocol::kPieceOk,
                                         protocol::kOk}));
    // The last of the 128 bytes lands at 0x7B80 + 127 = 0x7BFF and holds 130.
    EXPECT_EQ(board.Flash()[0x7BFF], static_cast<std::uint8_t>(3 + 127));
}
