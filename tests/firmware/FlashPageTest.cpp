/*
 * Programs Flash pages through the link by plain write, masked write and erase, and checks both
 * the answers and what the Flash holds afterwards. The first test mirrors each lasting change in
 * an expected image that starts with the boot loader alone, then compares the full dump, which
 * also proves the boot loader itself unharmed. The second spoils a checksum and expects the
 * earlier page to survive.
 */
#include <gtest/gtest.h>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareTest.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class FlashPage : public FirmwareTest {
protected:
    // The answers to a page write that succeeds: one per 32-byte piece, then the result.
    Bytes PageWritten(std::uint8_t result = protocol::kOk) const {
        // A 128-byte page gives four kPieceOk and the result, five bytes in all; a 256-byte page
        // gives nine.
        Bytes answers(Chip().pageSize / 32, protocol::kPieceOk);
        answers.push_back(result);
        return answers;
    }
};

TEST_P(FlashPage, PlainMaskedAndErasedPagesLandInFlash) {
    const std::uint32_t n = Chip().pageSize;
    // On the atmega328p this is 0x7C00 - 0x80 = 0x7B80.
    const std::uint32_t lastPage = Chip().bootStart - n;
    Bytes expected = FlashImage({BootLoaderHex(Chip())});
    {
        SimulatedChip chip(Arguments());
        BootLoaderLink link(chip);

        Bytes first = Pattern(n, 1);
        EXPECT_EQ(link.WritePlain(protocol::kWriteFlashPage, 0, first), PageWritten());
        std::copy(first.begin(), first.end(), expected.begin());

        // A masked write over a written page: every third byte is replaced.
        Bytes before = Pattern(n, 2);
        EXPECT_EQ(link.WritePlain(protocol::kWriteFlashPage, n, before), PageWritten());
        Bytes replacement = Pattern(n, 3);
        std::vector<protocol::Cell> cells;
        for (std::uint32_t i = 0; i < n; ++i) {
            bool write = i % 3 == 0;
            cells.push_back({write ? replacement[i] : std::uint8_t{0xFF}, write});
            // Kept cells send 0xFF but must still read as `before`, so the page has to be merged
            // with its old contents.
            expected[n + i] = write ? replacement[i] : before[i];
        }
        // A masked write answers its header first, hence one kReady ahead of the usual page
        // answers.
        Bytes masked{protocol::kReady};
        Bytes written = PageWritten();
        masked.insert(masked.end(), written.begin(), written.end());
        EXPECT_EQ(link.WriteMasked(protocol::kWriteFlashMasked, n, cells), masked);

        EXPECT_EQ(link.WritePlain(protocol::kWriteFlashPage, 2 * n, Pattern(n, 4)), PageWritten());
        // The page is written first so that the erase has something to remove. `expected` is not
        // touched: the page must end as it is in the image of the boot loader alone.
        EXPECT_EQ(link.Erase(2 * n), Bytes{protocol::kOk});

        // The last page below the boot section is the PC's as well.
        Bytes last = Pattern(n, 5);
        EXPECT_EQ(link.WritePlain(protocol::kWriteFlashPage, lastPage, last), PageWritten());
        std::copy(last.begin(), last.end(), expected.begin() + lastPage);
        EXPECT_EQ(chip.Stop(), 0);
    }
    EXPECT_EQ(FlashDump(), expected);
}

TEST_P(FlashPage, AWrongChecksumLeavesThePageAsItWas) {
    const std::uint32_t n = Chip().pageSize;
    Bytes kept = Pattern(n, 6);
    {
        SimulatedChip chip(Arguments());
        BootLoaderLink link(chip);
        EXPECT_EQ(link.WritePlain(protocol::kWriteFlashPage, 0, kept), PageWritten());
        // Each piece is still acknowledged, since the checksum arrives only after the last one;
        // just the final byte tells of the error.
        EXPECT_EQ(link.WritePlain(protocol::kWriteFlashPage, 0, Pattern(n, 7), 1),
                  PageWritten(protocol::kChecksumError));
        EXPECT_EQ(link.Identify().substr(0, 7), Chip().identityPrefix) << "the next command is understood";
        EXPECT_EQ(chip.Stop(), 0);
    }
    Bytes dump = FlashDump();
    // Only the first page is compared, the one both writes aimed at.
    EXPECT_EQ(Bytes(dump.begin(), dump.begin() + n), kept);
}

INSTANTIATE_TEST_SUITE_P(Chips, FlashPage, ::testing::ValuesIn(FirmwareChips()),
                         [](const auto& info) { return ChipTestName(info.param); });

}  // namespace
