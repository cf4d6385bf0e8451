/*
 * Checks how Intel HEX records become a span and image cells. The rows of kCases go through a
 * measuring pass and, where the span fits, a filling pass, once as written and once more with
 * other line ends. The cell limit tests then call Fill with a capacity or an image too small for
 * the data, to see where storing stops and which values are left alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/image/ImageTestSupport.h"

namespace {

// Count 00, address 0000, type 01: the bytes before the checksum add up to 01, and 01 + FF is 0
// modulo 256.
const std::string kEof = ":00000001FF\n";
// 16 bytes 0x10 to 0x1F at 0x0100.
const std::string kData100 = ":10010000101112131415161718191A1B1C1D1E1F77\n";
const auto kBytes100 = BytesFrom(0x100, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
                                         0x1C, 0x1D, 0x1E, 0x1F});
// 16 bytes 0xF8 to 0x07 at 0x00F8, reaching past 0x100.
const std::string kDataF8 = ":1000F800F8F9FAFBFCFDFEFF000102030405060700\n";
// Extended linear address 0xFFFF0000: the top 64 KiB of the 32-bit space.
const std::string kTopBase = ":02000004FFFFFC\n";
const std::vector<uint8_t> kCount16 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The lambda takes unsigned char because std::tolower is undefined for a negative char value.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The outcome lists result, size, lowest, highest and messages, and size is highest plus one
// modulo 2^32. Without data lowest and highest are both 0xFFFFFFFF, which gives size 0. An empty
// data record at 0x123 sets lowest to 0x123 and highest to 0x122, so size is 0x123. Segment 0x1000
// stands for base 0x10000: two bytes at offset 0xFFFF go to 0x1FFFF and 0x20000 and do not wrap
// inside the segment. A failed read still reports the span counted so far.
const ReaderCase kCases[] = {
    {"OnlyEndOfFile", kEof, {1, 0, 0xFFFFFFFF, 0xFFFFFFFF, {}}, {}},
    {"DataAt0100", kData100 + kEof, {1, 0x110, 0x100, 0x10F, {}}, kBytes100},
    {"LowerCaseDigits", Lower(kData100 + kEof), {1, 0x110, 0x100, 0x10F, {}}, kBytes100},
    {"LinesAfterEndOfFileNotExamined", kData100 + kEof + "\ngarbage\n:00000006FF\n",
     {1, 0x110, 0x100, 0x10F, {}}, kBytes100},
    {"EndOfFileWithWrongChecksum", ":00000001FE\n", {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, {kChecksum}}, {}},
    {"ExtendedLinearAddress", ":020000040001F9\n:02000000AABB99\n" + kEof, {1, 0x10002, 0x10000, 0x10001, {}},
     BytesFrom(0x10000, {0xAA, 0xBB})},
    {"ExtendedSegmentRecordRunsOnPast64K", ":020000021000EC\n:02FFFF001122CD\n" + kEof,
     {1, 0x20001, 0x1FFFF, 0x20000, {}}, BytesFrom(0x1FFFF, {0x11, 0x22})},
    {"LastBaseRecordApplies", ":020000040001F9\n:020000020000FC\n:010010005A95\n" + kEof,
     {1, 0x11, 0x10, 0x10, {}}, BytesFrom(0x10, {0x5A})},
    {"StartAddressRecordsOnlyChecked", ":0400000312345678E5\n:0400000500000123D3\n:010010005A95\n" + kEof,
     {1, 0x11, 0x10, 0x10, {}}, BytesFrom(0x10, {0x5A})},
    {"StartAddressRecordWithWrongChecksum", ":010010005A95\n:0400000500000123D4\n" + kEof,
     {0, 0x11, 0x10, 0x10, {kChecksum}}, BytesFrom(0x10, {0x5A})},
    {"ExtendedAddressRecordWithWrongChecksum", ":020000040001F8\n:010010005A95\n" + kEof,
     {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, {kChecksum}}, {}},
    // The checksum of an unknown record is not tested: its wrong one shows nothing.
    {"UnknownTypeShowsOnlyFormatError", ":010010005A95\n:00000006FF\n:00000001FE\n",
     {0, 0x11, 0x10, 0x10, {kBadFormat}}, BytesFrom(0x10, {0x5A})},
    {"NegativeTypeIsUnknown", ":000000-1FF\n" + kEof, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, {kBadFormat}}, {}},
    {"DataChecksumErrorKeepsTheRecord", ":0400200001020304D2\n:010010005A00\n" + kEof,
     {0, 0x24, 0x10, 0x23, {kChecksum}}, Join(BytesFrom(0x20, {1, 2, 3, 4}), BytesFrom(0x10, {0x5A}))},
    {"EmptyLineBeforeEndOfFile", kData100 + "\n" + kEof, {0, 0x110, 0x100, 0x10F, {kBadFormat}}, kBytes100},
    {"OtherFormatLineStops", kData100 + "S9030000FC\n" + kEof, {0, 0x110, 0x100, 0x10F, {kBadFormat}},
     kBytes100},
    {"NoEndOfFileRecord", kData100, {0, 0x110, 0x100, 0x10F, {}}, kBytes100},
    {"EmptyDataRecordCountsItsAddress", ":00012300DC\n" + kEof, {1, 0x123, 0x123, 0x122, {}}, {}},
    // The missing fields read as 0, so the sum misses the checksum.
    {"RecordShorterThanItsCount", ":10000000AB\n" + kEof, {0, 0x10, 0, 0xF, {kChecksum}},
     Join(BytesFrom(0, std::vector<uint8_t>(16, 0)), BytesFrom(0, {0xAB}))},
    {"NonHexCharacterShortensTheField", ":010010005G95\n" + kEof, {0, 0x11, 0x10, 0x10, {kChecksum}},
     BytesFrom(0x10, {0x05})},
    {"LaterRecordWins", ":04002000A5A5A5A548\n:010020007768\n" + kEof, {1, 0x24, 0x20, 0x23, {}},
     Join(BytesFrom(0x20, {0xA5, 0xA5, 0xA5, 0xA5}), BytesFrom(0x20, {0x77}))},
    {"DataRecordReachingPast0100", kDataF8 + kEof, {1, 0x108, 0xF8, 0x107, {}},
     BytesFrom(0xF8, {0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0, 1, 2, 3, 4, 5, 6, 7})},
    // Address arithmetic wraps modulo 2^32: a record that ends at 2^32
    // leaves the end where the records before it put it.
    {"DataUpToTopOfAddressSpace",
     kTopBase + ":10FFE000000102030405060708090A0B0C0D0E0F99\n:10FFF000000102030405060708090A0B0C0D0E0F89\n" + kEof,
     {1, 0xFFFFFFF0, 0xFFFFFFE0, 0xFFFFFFEF, {}},
     Join(BytesFrom(0xFFFFFFE0, kCount16), BytesFrom(0xFFFFFFF0, kCount16))},
    {"OneRecordEndingAtTopGivesSizeZero", kTopBase + ":10FFF000000102030405060708090A0B0C0D0E0F89\n" + kEof,
     {1, 0, 0xFFFFFFF0, 0xFFFFFFFF, {}}, BytesFrom(0xFFFFFFF0, kCount16)},
    {"RecordWrappingPastTop", kTopBase + ":02FFFF00C33C01\n" + kEof, {1, 1, 0xFFFFFFFF, 0, {}},
     BytesFrom(0xFFFFFFFF, {0xC3, 0x3C})},
};

class IntelHexRead : public ::testing::TestWithParam<ReaderCase> {};

// The rows at the top of the address space are only measured: their size is too large for a test
// image, or it has wrapped below the addresses of their bytes.
TEST_P(IntelHexRead, BothPassesAgree) { ExpectBothPasses(GetParam()); }

TEST_P(IntelHexRead, CrOnlyAndMixedTwinsReadTheSame) { ExpectTwinsReadTheSame(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Records, IntelHexRead, ::testing::ValuesIn(kCases), RowName);

// Differs from the absent value and from the bytes 0xF8 to 0xFF that the limit test stores, so a
// cell shows whether it was left alone, cleared or written.
constexpr uint16_t kStale = 0x0055;

std::unique_ptr<ImageBuffer> StaleImage(uint32_t cells) {
    auto image = ImageBuffer::Create(cells);
    std::fill_n(image->Cells(), cells, kStale);
    return image;
}

// The record covers 0xF8 to 0x107 and the capacity is 0x100, so eight bytes are stored and the
// ninth ends the read.
TEST(IntelHexCellLimit, StopsAtCapacityWithValuesUnchanged) {
    TempDir dir;
    const std::string path = dir.Write("data.hex", kDataF8 + kEof);
    // Twice as many cells as the capacity: a store past the limit would still land inside the
    // image, where the comparison finds it.
    auto image = StaleImage(0x200);

    EXPECT_EQ(Fill(path, *image, 0x100), (Outcome{0, 0x100, kInLowest, kInHighest, {kHexExceeds}}));

    // The reader clears every cell below the capacity itself and stores the
    // bytes below the limit; it never touches a cell at or above it.
    std::map<uint32_t, uint16_t> expected;
    // Below 0x100 the data byte equals its own address, so the address serves as the expected
    // value.
    for (uint32_t a = 0xF8; a < 0x100; ++a) expected[a] = static_cast<uint16_t>(a);
    for (uint32_t a = 0x100; a < 0x200; ++a) expected[a] = kStale;
    EXPECT_EQ(CellsOtherThan(*image, ImageBuffer::kAbsent), expected);
}

// The file that fails with capacity 0x100 measures without a message. Its last byte at 0x107 gives
// size 0x108, the capacity a full read needs.
TEST(IntelHexCellLimit, MeasuringPassHasNoLimit) {
    TempDir dir;
    EXPECT_EQ(Measure(dir.Write("data.hex", kDataF8 + kEof)), (Outcome{1, 0x108, 0xF8, 0x107, {}}));
}

// The lower of the capacity and the image's own count is the limit. The 16 bytes from 0x100 meet
// an image of 0x104 cells, so four are stored and the fifth fails although the capacity would
// allow it.
TEST(IntelHexCellLimit, CapacityBeyondTheImageStopsAtItsEnd) {
    TempDir dir;
    const std::string path = dir.Write("data.hex", kData100 + kEof);
    auto image = ImageBuffer::Create(0x104);

    // The size that comes back is the capacity handed in, not the count of the image.
    EXPECT_EQ(Fill(path, *image, 0x1000), (Outcome{0, 0x1000, kInLowest, kInHighest, {kHexExceeds}}));
    const std::map<uint32_t, uint16_t> stored{{0x100, 0x10}, {0x101, 0x11}, {0x102, 0x12}, {0x103, 0x13}};
    EXPECT_EQ(CellsOtherThan(*image, ImageBuffer::kAbsent), stored);
}

}  // namespace
