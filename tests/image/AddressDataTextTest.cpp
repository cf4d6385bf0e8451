#include <gtest/gtest.h>

#include "tests/image/ImageTestSupport.h"

namespace {

const ReaderCase kCases[] = {
    {"WordLine", "1F:940C\n", {1, 0x40, 0x3E, 0x3F, {}}, {{0x3E, 0x0C}, {0x3F, 0x94}}},
    {"ByteLine", "3E:A5\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0xA5}}},
    {"OneDataCharacterIsAByte", "3E:5\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0x05}}},
    {"NothingAfterColonStoresZero", "3E:\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0x00}}},
    // Blanks count: "A5 " is three characters, so the line is a word line
    // whose low byte field holds only the blank.
    {"TrailingBlankMakesAWord", "3E:A5 \n", {1, 0x7E, 0x7C, 0x7D, {}}, {{0x7C, 0x00}, {0x7D, 0xA5}}},
    {"CharactersAfterTheWordIgnored", "10:12345678\n", {1, 0x22, 0x20, 0x21, {}}, {{0x20, 0x34}, {0x21, 0x12}}},
    {"EightAddressCharacters", "0000003E:A5\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0xA5}}},
    {"AnyAddressOrder", "10:01\n02:02\n08:03\n", {1, 0x11, 0x02, 0x10, {}},
     {{0x10, 0x01}, {0x02, 0x02}, {0x08, 0x03}}},
    {"LaterLineWins", "04:0102\n08:AA\n", {1, 0x0A, 0x08, 0x09, {}}, {{0x08, 0xAA}, {0x09, 0x01}}},
    // The address reads leniently around its digits: blanks, a sign, a 0x
    // prefix, blanks before the ':'.
    {"SpacedAndSignedFields", " 0x3E: 5\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0x05}}},
    {"BlanksAfterTheAddress", "3E \t:A5\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0xA5}}},
    {"PlusSignedAddress", "+3E:A5\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0xA5}}},
    {"HexLettersAreAnAddress", "bad:A5\n", {1, 0xBAE, 0xBAD, 0xBAD, {}}, {{0xBAD, 0xA5}}},
    // A CR, alone or before a LF, ends the line and is no character: the
    // line stays a byte line.
    {"CrLfLineIsAByteLine", "3E:A5\r\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0xA5}}},
    {"CrLineIsAByteLine", "3E:A5\r40:01\r", {1, 0x41, 0x3E, 0x40, {}}, {{0x3E, 0xA5}, {0x40, 0x01}}},
    {"LastLineEndingInCrIsAByteLine", "3E:A5\r", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0xA5}}},
    {"LastLineWithoutLineEnd", "1F:940C", {1, 0x40, 0x3E, 0x3F, {}}, {{0x3E, 0x0C}, {0x3F, 0x94}}},
    // A file that only ends in blank lines loses nothing: the message, and
    // the lines before stand.
    {"BlankLineAtTheEnd", "3E:A5\n\n", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"SpacesTabsAndEmptyLinesAtTheEnd", "3E:A5\n \t\n\n\t\n", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}},
     {{0x3E, 0xA5}}},
    {"BlankLastLineWithoutLineEnd", "3E:A5\n  ", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"LongBlankLineAtTheEnd", "3E:A5\n" + std::string(5000, ' ') + "\n", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}},
     {{0x3E, 0xA5}}},
    // Junk or a cut-short line anywhere, the last line included, fails the
    // read: a run must not write half a program. The values still tell what
    // was counted before the faulty line.
    {"OneCharacterLine", "3E:A5\nx\n40:01\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"LineWithoutColon", "3E:A5\n4001\n40:01\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"ColonOnlyAtFirstCharacter", "3E:A5\n:10\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"NineAddressCharactersFirst", "00000003E:A5\n", {0, 1, 0xFFFFFFFF, 0, {kBadFormat}}, {}},
    {"NineAddressCharactersLater", "3E:A5\n00000003E:A5\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}},
     {{0x3E, 0xA5}}},
    {"LastLineCutToOneCharacter", "3E:A5\n4", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"LastLineCutBeforeItsColon", "3E:A5\n40\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"EmptyLineBeforeData", "3E:A5\n\n40:01\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"BlankLineBeforeData", "3E:A5\n \t\n40:01\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"JunkAfterBlankLines", "3E:A5\n\n\nzz\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"JunkLineThenBlankLines", "3E:A5\nzz\n\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    // A blank other than space and tab is junk.
    {"FormFeedLineAtTheEnd", "3E:A5\n\f\f\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    // The format has no checksum: an address that is no number is what tells
    // other text from a firmware file, wherever the line stands.
    {"BinaryAfterAColonLine", std::string("x:\x01\n\x7F\x00\x13\xFE\n", 9), {0, 1, 0xFFFFFFFF, 0, {kBadFormat}},
     {}},
    {"YamlIsNoFirmware", "name: blink\nversion: 1.0\nmcu: atmega328p\n", {0, 1, 0xFFFFFFFF, 0, {kBadFormat}}, {}},
    {"MailHeaderIsNoFirmware", "Date: Thu, 17 Dec 2026\n", {0, 1, 0xFFFFFFFF, 0, {kBadFormat}}, {}},
    {"NonHexCharacterAfterTheDigits", "3E:A5\n1G:12\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"BlankThenOtherText", "3E:A5\n40 x:12\n", {0, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"OnlyBlanksBeforeTheColon", "  :10010000\n", {0, 1, 0xFFFFFFFF, 0, {kBadFormat}}, {}},
    {"OnlyASignAndPrefix", "-0x:12\n", {0, 1, 0xFFFFFFFF, 0, {kBadFormat}}, {}},
    // Data at the top of the address space: the size wraps to 0.
    {"ByteAtTopOfAddressSpace", "FFFFFFFF:12\n", {1, 0, 0xFFFFFFFF, 0xFFFFFFFF, {}}, {{0xFFFFFFFF, 0x12}}},
    // Twice a word address above 2^31 wraps.
    {"WordAddressAbove2To31", "80000010:1234\n", {1, 0x22, 0x20, 0x21, {}}, {{0x20, 0x34}, {0x21, 0x12}}},
};

class AddressDataRead : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(AddressDataRead, BothPassesAgree) { ExpectBothPasses(GetParam()); }

TEST_P(AddressDataRead, CrOnlyAndMixedTwinsReadTheSame) { ExpectTwinsReadTheSame(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Lines, AddressDataRead, ::testing::ValuesIn(kCases), RowName);

// The image was sized by an earlier measuring pass; if the file has grown
// since, the filling pass stops at the capacity instead of writing past it.
struct GrownFileCase {
    const char* name;
    std::string text;
    uint32_t capacity;
    std::map<uint32_t, uint16_t> stored;
};

class AddressDataGrownFile : public ::testing::TestWithParam<GrownFileCase> {};

TEST_P(AddressDataGrownFile, StopsAtCapacity) {
    const auto& row = GetParam();
    TempDir dir;
    const std::string path = dir.Write("firmware.gen", row.text);
    auto image = ImageBuffer::Create(row.capacity + 256);
    ASSERT_NE(image, nullptr);

    EXPECT_EQ(Fill(path, *image, row.capacity), (Outcome{0, row.capacity, kInLowest, kInHighest, {kBadFormat}}));
    EXPECT_EQ(CellsOtherThan(*image, ImageBuffer::kAbsent), row.stored);
}

const GrownFileCase kGrownFiles[] = {
    {"ByteBeyond", "00:11\n05:22\n01:33\n", 4, {{0, 0x11}}},
    {"ByteAtCapacity", "03:11\n04:22\n", 4, {{3, 0x11}}},
    {"WordHighByteBeyond", "01:AABB\n", 3, {{2, 0xBB}}},
    {"ZeroCapacity", "00:11\n", 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Files, AddressDataGrownFile, ::testing::ValuesIn(kGrownFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
