/*
 * Checks how S-record text is read: the addresses and cells it yields, what ends the reading and
 * which message an error gives. A table of files, built from a few line constants, feeds two
 * parameterised tests, so a row added there runs in both. A separate test drives the filling pass
 * into its capacity. The expected outcomes hold the result, the size, the lowest and the highest
 * address and the messages, in that order.
 */
#include <gtest/gtest.h>

#include "tests/image/ImageTestSupport.h"

namespace {

const std::string kHeader = "S009000074617672696E62\n";
const std::string kS9 = "S9030000FC\n";
// 16 bytes 0x10 to 0x1F at 0x0100.
const std::string kS1At100 = "S1130100101112131415161718191A1B1C1D1E1F73\n";
const auto kBytes100 = BytesFrom(0x100, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
                                         0x1C, 0x1D, 0x1E, 0x1F});
// The count 07 covers two address bytes, four data bytes and the checksum: 07+00+40+01+02+03+04 is
// 0x51, whose complement is AE.
const std::string kS1At40 = "S107004001020304AE\n";
const auto kBytes40 = BytesFrom(0x40, {1, 2, 3, 4});
const std::vector<uint8_t> kCount16 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// A result of 1 takes a termination record reached without an error. Highest is size less 1, so
// with no data it wraps to 0xFFFFFFFF. S1030200FA gives an address and no data: size becomes 0x200
// and highest 0x1FF, while lowest stays 0x40. At the top of the address space 0xFFFFFFF0 + 16
// wraps to 0, so size stays at the 0xFFFFFFF0 of the record before, yet the cells of both records
// are expected.
const ReaderCase kCases[] = {
    {"HeaderDataTermination", kHeader + kS1At40 + kS1At100 + kS9, {1, 0x110, 0x40, 0x10F, {}},
     Join(kBytes40, kBytes100)},
    {"S2DataAt24BitAddress", "S206010000AABB93\nS804000000FB\n", {1, 0x10002, 0x10000, 0x10001, {}},
     BytesFrom(0x10000, {0xAA, 0xBB})},
    {"S3DataAt32BitAddress", "S30600020000CC2B\nS70500000000FA\n", {1, 0x20001, 0x20000, 0x20000, {}},
     BytesFrom(0x20000, {0xCC})},
    {"NoTerminationRecord", kHeader + kS1At100, {0, 0x110, 0x100, 0x10F, {}}, kBytes100},
    {"TypeLetterReadsAsHeader", "SX030000FC\n" + kS1At100 + kS9, {1, 0x110, 0x100, 0x10F, {}}, kBytes100},
    {"TypeLetterWithWrongChecksum", "SX030000FD\n" + kS1At100 + kS9, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, {kChecksum}}, {}},
    {"CountRecordAcceptedWhateverItCounts", kS1At100 + "S5031234B6\n" + kS9, {1, 0x110, 0x100, 0x10F, {}},
     kBytes100},
    {"S4ShowsOnlyFormatError", kS1At100 + "S4030000FF\n" + kS9, {0, 0x110, 0x100, 0x10F, {kBadFormat}},
     kBytes100},
    {"S6ShowsOnlyFormatError", "S6030000FC\n" + kS9, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, {kBadFormat}}, {}},
    {"LinesAfterTerminationNotExamined", kS1At100 + kS9 + "\ns9 garbage\nS4\n", {1, 0x110, 0x100, 0x10F, {}},
     kBytes100},
    {"LowerCaseLineStops", kS1At100 + "s9030000FC\n" + kS9, {0, 0x110, 0x100, 0x10F, {kBadFormat}},
     kBytes100},
    {"EmptyLineStops", kS1At40 + "\n" + kS1At100 + kS9, {0, 0x44, 0x40, 0x43, {kBadFormat}}, kBytes40},
    {"DataChecksumErrorKeepsTheRecord", kS1At40 + "S10400105A92\n" + kS1At100 + kS9,
     {0, 0x44, 0x10, 0x43, {kChecksum}}, Join(kBytes40, BytesFrom(0x10, {0x5A}))},
    {"TerminationWithWrongChecksum", kS1At40 + "S9030000FD\n", {0, 0x44, 0x40, 0x43, {kChecksum}}, kBytes40},
    {"TerminationEndsReading", "S804000000FB\n" + kS1At40, {1, 0, 0xFFFFFFFF, 0xFFFFFFFF, {}}, {}},
    {"DataRecordWithoutDataCountsItsAddress", kS1At40 + "S1030200FA\n" + kS9, {1, 0x200, 0x40, 0x1FF, {}},
     kBytes40},
    // A count of 0 leaves nothing to read but the address, which the short
    // line gives as 0, and a checksum of 0 that cannot complete the sum.
    {"CountZero", "S100\n" + kS9, {0, 0, 0, 0xFFFFFFFF, {kChecksum}}, {}},
    {"CharactersAfterChecksumIgnored", kS1At40 + "S9030000FC trailing text\n", {1, 0x44, 0x40, 0x43, {}}, kBytes40},
    {"LaterRecordWins", kS1At40 + "S10400425A5F\n" + kS9, {1, 0x44, 0x40, 0x43, {}},
     Join(kBytes40, BytesFrom(0x42, {0x5A}))},
    {"DataUpToTopOfAddressSpace",
     "S315FFFFFFE0000102030405060708090A0B0C0D0E0F95\nS315FFFFFFF0000102030405060708090A0B0C0D0E0F85\n" + kS9,
     {1, 0xFFFFFFF0, 0xFFFFFFE0, 0xFFFFFFEF, {}},
     Join(BytesFrom(0xFFFFFFE0, kCount16), BytesFrom(0xFFFFFFF0, kCount16))},
};

class SRecordRead : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SRecordRead, BothPassesAgree) { ExpectBothPasses(GetParam()); }

TEST_P(SRecordRead, CrOnlyAndMixedTwinsReadTheSame) { ExpectTwinsReadTheSame(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Records, SRecordRead, ::testing::ValuesIn(kCases), RowName);

// Equals no byte of the record used below, so a cell left alone can be told from a written one.
constexpr uint16_t kStale = 0x0055;

TEST(SRecordCellLimit, StopsAtCapacityWithValuesUnchanged) {
    TempDir dir;
    // The 16 data bytes run from 0xF8 to 0x107, so a capacity of 0x100 cuts the record after its
    // eighth byte.
    const std::string path = dir.Write("data.srec", "S11300F8F8F9FAFBFCFDFEFF0001020304050607FC\n" + kS9);
    // Larger than the capacity given to Fill, so that a write past 0x100 would land in a cell the
    // last check looks at.
    auto image = ImageBuffer::Create(0x200);
    std::fill_n(image->Cells(), 0x200, kStale);

    EXPECT_EQ(Fill(path, *image, 0x100), (Outcome{0, 0x100, kInLowest, kInHighest, {kSRecordExceeds}}));

    // Unlike the HEX reader it presets nothing: cells the file does not give
    // keep what the caller put there.
    std::map<uint32_t, uint16_t> expected;
    // The first eight data bytes equal their own addresses.
    for (uint32_t a = 0xF8; a < 0x100; ++a) expected[a] = static_cast<uint16_t>(a);
    EXPECT_EQ(CellsOtherThan(*image, kStale), expected);
}

}  // namespace
