/*
 * Writes EEPROM blocks through the boot loader's protocol and compares the board's whole EEPROM
 * with an image built by hand. A plain block goes to the end of the memory on each board of
 * kBoards; a masked block goes over an earlier plain one on a mega168. The reply bytes are checked
 * as well as the memory.
 */
#include <gtest/gtest.h>

#include "tests/support/virtual-board/VirtualBoard.h"
#include "tests/virtual-board/BoardFacts.h"
#include "tests/support/virtual-board/PcPort.h"
#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/virtual-board/Pattern.h"

class EepromOnEachBoard : public testing::TestWithParam<BoardFacts> {};

TEST_P(EepromOnEachBoard, PlainBlockAtTheEndLandsThere) {
    const BoardFacts& facts = GetParam();
    VirtualBoard board(facts.chip);
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // The last 16-byte block: with 512 bytes of EEPROM it starts at 0x1F0.
    const std::uint32_t last = static_cast<std::uint32_t>(facts.eepromSize - 16);

    EXPECT_EQ(loader.Write(protocol::kWriteEepromBlock, last, Pattern(16, 0xF8), 16),
              std::vector<std::uint8_t>({protocol::kPieceOk, protocol::kOk}));

    std::vector<std::uint8_t> expected(facts.eepromSize, 0xFF);
    std::vector<std::uint8_t> data = Pattern(16, 0xF8);
    std::copy(data.begin(), data.end(), expected.begin() + last);
    EXPECT_EQ(board.Eeprom(), expected);
    // The Flash must still be erased, which shows that the block went to the EEPROM alone.
    EXPECT_EQ(board.Flash(), std::vector<std::uint8_t>(facts.flashSize, 0xFF));
}

INSTANTIATE_TEST_SUITE_P(VirtualBoard, EepromOnEachBoard, testing::ValuesIn(kBoards),
                         [](const auto& info) { return info.param.chip; });

TEST(VirtualBoardEeprom, MaskedBlockChangesOnlyTheFlaggedCells) {
    VirtualBoard board("mega168");
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    ASSERT_EQ(loader.Write(protocol::kWriteEepromBlock, 0x0010, Pattern(16, 0x30), 16),
              std::vector<std::uint8_t>({protocol::kPieceOk, protocol::kOk}));

    // Cells 0x10 and 0x12 written (0x00 flag), all others kept (0xFF flag).
    std::vector<std::uint8_t> cells;
    // A cell travels as its data byte followed by its flag, so 16 cells make 32 bytes. Sent in one
    // piece of 32, they earn one kPieceOk between kReady and kOk.
    for (int i = 0; i < 16; ++i) {
        bool write = i == 0 || i == 2;
        cells.push_back(write ? static_cast<std::uint8_t>(0xC0 + i) : 0xFF);
        cells.push_back(write ? 0x00 : 0xFF);
    }
    EXPECT_EQ(loader.Write(protocol::kWriteEepromMasked, 0x0010, cells, 32),
              std::vector<std::uint8_t>({protocol::kReady, protocol::kPieceOk, protocol::kOk}));

    // Covers the whole EEPROM, so a byte written outside the block fails the test too.
    std::vector<std::uint8_t> expected(512, 0xFF);
    std::vector<std::uint8_t> before = Pattern(16, 0x30);
    std::copy(before.begin(), before.end(), expected.begin() + 0x10);
    expected[0x10] = 0xC0;
    expected[0x12] = 0xC2;
    EXPECT_EQ(board.Eeprom(), expected);
}
