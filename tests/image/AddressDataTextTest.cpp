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
    {"NonHexAddressCharacterShortensIt", "1G:12\n", {1, 0x02, 0x01, 0x01, {}}, {{0x01, 0x12}}},
    {"SpacedAndSignedFields", " 0x3E: 5\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0x05}}},
    // The line end decides the form: a CR before the LF is no character,
    // but a CR that ends the file without a LF is one.
    {"CrLfLineIsAByteLine", "3E:A5\r\n", {1, 0x3F, 0x3E, 0x3E, {}}, {{0x3E, 0xA5}}},
    {"LastLineEndingInCrIsAWordLine", "3E:A5\r", {1, 0x7E, 0x7C, 0x7D, {}}, {{0x7C, 0x00}, {0x7D, 0xA5}}},
    {"LastLineWithoutLineEnd", "1F:940C", {1, 0x40, 0x3E, 0x3F, {}}, {{0x3E, 0x0C}, {0x3F, 0x94}}},
    // Errors stop the reading but not the success: the lines before stand.
    {"BlankLineAtTheEnd", "3E:A5\n\n", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"OneCharacterLine", "3E:A5\nx\n40:01\n", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"LineWithoutColon", "3E:A5\n4001\n40:01\n", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"ColonOnlyAtFirstCharacter", "3E:A5\n:10\n", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    {"NineAddressCharactersFirst", "00000003E:A5\n", {1, 1, 0xFFFFFFFF, 0, {kBadFormat}}, {}},
    {"NineAddressCharactersLater", "3E:A5\n00000003E:A5\n", {1, 0x3F, 0x3E, 0x3E, {kBadFormat}}, {{0x3E, 0xA5}}},
    // Data at the top of the address space: the size wraps to 0.
    {"ByteAtTopOfAddressSpace", "FFFFFFFF:12\n", {1, 0, 0xFFFFFFFF, 0xFFFFFFFF, {}}, {{0xFFFFFFFF, 0x12}}},
    // Twice a word address above 2^31 wraps.
    {"WordAddressAbove2To31", "80000010:1234\n", {1, 0x22, 0x20, 0x21, {}}, {{0x20, 0x34}, {0x21, 0x12}}},
};

class AddressDataRead : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(AddressDataRead, BothPassesAgree) { ExpectBothPasses(GetParam()); }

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
