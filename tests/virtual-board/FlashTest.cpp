/*
 * Drives Flash writes and erases through the boot loader's protocol and checks two things at a
 * time: the exact reply bytes, and the whole memory afterwards. Accepted commands must change just
 * the bytes they address. Refused ones, with a bad address or a bad checksum, must leave the
 * memory as it was and answer at the right step. Acks and Erased build the expected replies and
 * images, and the refused cases come from tables of parameters.
 */
#include <gtest/gtest.h>

#include "tests/support/virtual-board/VirtualBoard.h"
#include "tests/virtual-board/BoardFacts.h"
#include "tests/support/virtual-board/PcPort.h"
#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/virtual-board/Pattern.h"

using namespace protocol;

namespace {

// The acknowledgements of `pieces` pieces followed by `result`.
std::vector<std::uint8_t> Acks(std::size_t pieces, std::uint8_t result) {
    // Acks(2, kOk) is kPieceOk, kPieceOk, kOk.
    std::vector<std::uint8_t> replies(pieces, kPieceOk);
    replies.push_back(result);
    return replies;
}

std::vector<std::uint8_t> Erased(std::size_t size) { return std::vector<std::uint8_t>(size, 0xFF); }

}  // namespace

class FlashOnEachBoard : public testing::TestWithParam<BoardFacts> {};

// The last programmable page: the boot loader must accept it and keep the rest.
TEST_P(FlashOnEachBoard, PlainWriteOfTheLastPageLandsThere) {
    const BoardFacts& facts = GetParam();
    VirtualBoard board(facts.chip);
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // flashLast is the last byte the PC may program, so one more is the start of the boot section,
    // and a page less than that is the last page before it.
    const std::uint32_t last = facts.flashLast + 1 - static_cast<std::uint32_t>(facts.page);
    const std::vector<std::uint8_t> data = Pattern(facts.page, 0x11);

    // One acknowledgement for each 32-byte piece: a 64-byte page gives 2, a 256-byte page 8.
    EXPECT_EQ(loader.Write(kWriteFlashPage, last, data, 32), Acks(facts.page / 32, kOk));

    std::vector<std::uint8_t> expected = Erased(facts.flashSize);
    std::copy(data.begin(), data.end(), expected.begin() + last);
    EXPECT_EQ(board.Flash(), expected);
}

TEST_P(FlashOnEachBoard, MaskedWriteChangesOnlyTheFlaggedBytes) {
    const BoardFacts& facts = GetParam();
    VirtualBoard board(facts.chip);
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // The page size serves as the address too, which makes the target the second page.
    const std::uint32_t page = static_cast<std::uint32_t>(facts.page);
    const std::vector<std::uint8_t> before = Pattern(facts.page, 0x00);
    // The page gets known contents first, so that a byte the masked write should keep differs from
    // an erased one.
    ASSERT_EQ(loader.Write(kWriteFlashPage, page, before, 32), Acks(facts.page / 32, kOk));

    // Every third byte is written; the others travel as 0xFF 0xFF, as absent cells do.
    std::vector<std::uint8_t> cells;
    std::vector<std::uint8_t> expected = Erased(facts.flashSize);
    std::copy(before.begin(), before.end(), expected.begin() + page);
    for (std::size_t i = 0; i < facts.page; ++i) {
        bool write = i % 3 == 0;
        // Byte 3 is sent as A3 with flag 00, while byte 4 goes as FF FF and must keep its old
        // value.
        cells.push_back(write ? static_cast<std::uint8_t>(0xA0 ^ i) : 0xFF);
        cells.push_back(write ? 0x00 : 0xFF);
        if (write) expected[page + i] = static_cast<std::uint8_t>(0xA0 ^ i);
    }
    std::vector<std::uint8_t> replies{kReady};
    // The cells take twice the page: 128 bytes for a 64-byte page, so 2 pieces of 64.
    std::vector<std::uint8_t> rest = Acks(2 * facts.page / 64, kOk);
    replies.insert(replies.end(), rest.begin(), rest.end());

    EXPECT_EQ(loader.Write(kWriteFlashMasked, page, cells, 64), replies);
    EXPECT_EQ(board.Flash(), expected);
}

INSTANTIATE_TEST_SUITE_P(VirtualBoard, FlashOnEachBoard, testing::ValuesIn(kBoards),
                         [](const auto& info) { return info.param.chip; });

TEST(VirtualBoardFlash, EraseLeavesThePageErasedAndItsNeighboursAlone) {
    VirtualBoard board("mega328");
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // Three adjoining pages of 128 bytes; the middle one is erased below, with a written page on
    // either side to show an erase that reaches too far.
    for (std::uint32_t page : {0x0000u, 0x0080u, 0x0100u}) {
        ASSERT_EQ(loader.Write(kWriteFlashPage, page, Pattern(128, 1), 32), Acks(4, kOk));
    }
    EXPECT_EQ(loader.Erase(0x0080), std::vector<std::uint8_t>{kOk});

    std::vector<std::uint8_t> flash = board.Flash();
    // The pattern runs from 1 to 128 and holds no 0xFF, so no byte of a kept page can pass for an
    // erased one.
    EXPECT_EQ(std::vector<std::uint8_t>(flash.begin(), flash.begin() + 128), Pattern(128, 1));
    EXPECT_EQ(std::vector<std::uint8_t>(flash.begin() + 0x80, flash.begin() + 0x100), Erased(128));
    EXPECT_EQ(std::vector<std::uint8_t>(flash.begin() + 0x100, flash.begin() + 0x180), Pattern(128, 1));
}

// One command that the board must refuse because of its address, with the exact replies it should
// give.
struct RefusedWrite {
    std::string name;
    std::string chip;
    std::uint8_t command;
    std::uint32_t address;
    // Bytes sent, not cells: a masked write of a 128-byte page has 256. Erase cases leave this and
    // piece at 0, as an erase sends a header only.
    std::size_t payload;
    std::size_t piece;
    std::vector<std::uint8_t> replies;
};

// Lets the test framework print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const RefusedWrite& c) { return out << c.name; }

class RefusedAddress : public testing::TestWithParam<RefusedWrite> {};

// An address error comes at the step the protocol gives it, writes nothing,
// and ends the command: the board answers the next one.
TEST_P(RefusedAddress, AnswersAtItsStepAndWritesNothing) {
    const RefusedWrite& c = GetParam();
    VirtualBoard board(c.chip);
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // Taken before the command, so that the comparison at the end needs no knowledge of the
    // starting contents.
    const std::vector<std::uint8_t> flash = board.Flash();
    const std::vector<std::uint8_t> eeprom = board.Eeprom();

    // An erase has no payload or checksum, so it takes its own path.
    std::vector<std::uint8_t> replies = c.command == kEraseFlashPage
                                            ? loader.Erase(c.address)
                                            : loader.Write(c.command, c.address, Pattern(c.payload, 0), c.piece);
    EXPECT_EQ(replies, c.replies);
    // An answer here shows that the board has left the refused command and is not waiting for more
    // of it. Just the first two letters are compared because the rest depends on the chip.
    EXPECT_EQ(loader.Identify().substr(0, 2), "BL");
    EXPECT_EQ(board.Flash(), flash);
    EXPECT_EQ(board.Eeprom(), eeprom);
}

// A plain write is refused only in its result, after the pieces have been acknowledged, hence
// Acks(2, kAddressError) for 64 bytes in pieces of 32. A masked write is refused right after its
// header, hence the single kAddressRefused. The addresses 0x10000 and 0x010000 have zero low
// bytes: a board that ignored the top address byte would take them for address 0 and accept them.
INSTANTIATE_TEST_SUITE_P(
    VirtualBoard, RefusedAddress,
    testing::Values(
        RefusedWrite{"PlainFlashMisaligned", "mega88", kWriteFlashPage, 0x0020, 64, 32, Acks(2, kAddressError)},
        RefusedWrite{"PlainFlashBootSection", "mega88", kWriteFlashPage, BootStart(kBoards[0]), 64, 32,
                     Acks(2, kAddressError)},
        RefusedWrite{"PlainFlashBootSection128", "mega128", kWriteFlashPage, BootStart(kBoards[3]), 256, 32,
                     Acks(8, kAddressError)},
        RefusedWrite{"PlainFlashBeyondChip", "mega168", kWriteFlashPage, 0x10000, 128, 32, Acks(4, kAddressError)},
        RefusedWrite{"MaskedFlashMisaligned", "mega168", kWriteFlashMasked, 0x0040, 256, 64, {kAddressRefused}},
        RefusedWrite{"MaskedFlashBootSection", "mega328", kWriteFlashMasked, BootStart(kBoards[2]), 256, 64,
                     {kAddressRefused}},
        RefusedWrite{"EraseMisaligned", "mega88", kEraseFlashPage, 0x0010, 0, 0, {kAddressError}},
        RefusedWrite{"EraseBootSection", "mega128", kEraseFlashPage,
                     static_cast<std::uint32_t>(kBoards[3].flashSize - kBoards[3].page), 0, 0, {kAddressError}},
        RefusedWrite{"PlainEepromMisaligned", "mega88", kWriteEepromBlock, 0x0008, 16, 16, Acks(1, kAddressError)},
        RefusedWrite{"PlainEepromBeyondEnd", "mega88", kWriteEepromBlock, 0x0200, 16, 16, Acks(1, kAddressError)},
        RefusedWrite{"PlainEepromHighByteSet", "mega128", kWriteEepromBlock, 0x010000, 16, 16, Acks(1, kAddressError)},
        RefusedWrite{"MaskedEepromBeyondEnd", "mega328", kWriteEepromMasked, 0x0400, 32, 32, {kAddressRefused}},
        RefusedWrite{"MaskedEepromMisaligned", "mega328", kWriteEepromMasked, 0x0001, 32, 32, {kAddressRefused}}),
    [](const auto& info) { return info.param.name; });

// One write with a wrong checksum; its pieces are acknowledged as usual and the error comes as the
// result.
struct BadChecksum {
    std::string name;
    std::uint8_t command;
    std::size_t cells;  // bytes of the page or block
    std::size_t piece;
    std::vector<std::uint8_t> replies;
};

std::ostream& operator<<(std::ostream& out, const BadChecksum& c) { return out << c.name; }

class ChecksumError : public testing::TestWithParam<BadChecksum> {};

// A plain write with its sum off by one; a masked write whose sum counts the
// flag bytes too, which the boot loader must leave out.
TEST_P(ChecksumError, IsReportedAndWritesNothing) {
    const BadChecksum& c = GetParam();
    VirtualBoard board("mega88");
    PcPort pc(board.PtyPath());
    BootLoaderLink loader(pc);
    // Decides both the payload's layout and the way its sum is made wrong.
    const bool masked = c.command == kWriteFlashMasked || c.command == kWriteEepromMasked;
    std::vector<std::uint8_t> payload;
    for (std::size_t i = 0; i < c.cells; ++i) {
        payload.push_back(static_cast<std::uint8_t>(i));
        // Even cells are flagged for writing and odd ones to be kept, so the flags add to the sum:
        // eight of FF in 16 cells.
        if (masked) payload.push_back(i % 2 ? 0xFF : 0x00);
    }
    std::uint8_t sum = 0;
    // Adds up the whole payload, flags included. For 16 masked cells that is 0x70, where the data
    // bytes alone give 0x78.
    for (std::uint8_t byte : payload) sum = static_cast<std::uint8_t>(sum + byte);

    // The plain sum is right as computed, so one is added: 64 bytes give E0 and E1 is sent. The
    // masked sum is wrong already through its flags.
    EXPECT_EQ(loader.Write(c.command, 0x0000, payload, c.piece, masked ? sum : static_cast<std::uint8_t>(sum + 1)),
              c.replies);
    // kBoards[0] is the mega88 started above; the index and the chip name must change together.
    EXPECT_EQ(board.Flash(), Erased(kBoards[0].flashSize));
    EXPECT_EQ(board.Eeprom(), Erased(kBoards[0].eepromSize));
}

// 64 masked cells are 128 bytes, so two pieces of 64; 16 masked cells are 32 bytes, so one piece.
INSTANTIATE_TEST_SUITE_P(
    VirtualBoard, ChecksumError,
    testing::Values(BadChecksum{"PlainFlash", kWriteFlashPage, 64, 32, Acks(2, kChecksumError)},
                    BadChecksum{"MaskedFlash", kWriteFlashMasked, 64, 64, {kReady, kPieceOk, kPieceOk, kChecksumError}},
                    BadChecksum{"PlainEeprom", kWriteEepromBlock, 16, 16, Acks(1, kChecksumError)},
                    BadChecksum{"MaskedEeprom", kWriteEepromMasked, 16, 32, {kReady, kPieceOk, kChecksumError}}),
    [](const auto& info) { return info.param.name; });
