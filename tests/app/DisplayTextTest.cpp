// Bytes as the window shows them: well-formed UTF-8 as it is, every other
// byte and NUL as the stand-in U+100000 + the byte, never an empty or a
// shortened text.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/DisplayText.h"
#include "tests/support/gui/GuiSupport.h"

namespace {

constexpr uint32_t kStandIn = 0x100000;

struct Case {
    const char* what;
    std::string bytes;
    std::vector<uint32_t> shown;
};

const Case kCases[] = {
    {"Ascii", "/a.hex", {'/', 'a', '.', 'h', 'e', 'x'}},
    {"Japanese", "\xE6\x9B\xB8.hex", {0x66F8, '.', 'h', 'e', 'x'}},
    {"FourByteCharacter", "\xF0\x9F\x94\xA5", {0x1F525}},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    {"Latin1Byte", "b\xFCro", {'b', kStandIn + 0xFC, 'r', 'o'}},
    {"LoneContinuationByte", "\x80", {kStandIn + 0x80}},
    {"SequenceCutShort", "\xE6\x9B", {kStandIn + 0xE6, kStandIn + 0x9B}},
    {"SequenceCutByAscii", "\xE6" "a", {kStandIn + 0xE6, 'a'}},
    {"Overlong", "\xC0\xAF", {kStandIn + 0xC0, kStandIn + 0xAF}},
    {"Surrogate", "\xED\xA0\x80", {kStandIn + 0xED, kStandIn + 0xA0, kStandIn + 0x80}},
    {"AboveUnicode", "\xF4\x90\x80\x80", {kStandIn + 0xF4, kStandIn + 0x90, kStandIn + 0x80, kStandIn + 0x80}},
    {"FiveByteLead", "\xF8\x88", {kStandIn + 0xF8, kStandIn + 0x88}},
    {"ByteFF", "\xFF", {kStandIn + 0xFF}},
    {"Nul", std::string("a\0b", 3), {'a', kStandIn, 'b'}},
    // A stand-in written in UTF-8 shows as four, one a byte: shown alone it
    // would look like the byte 0x41.
    {"StandInItself", "\xF4\x80\x81\x81", {kStandIn + 0xF4, kStandIn + 0x80, kStandIn + 0x81, kStandIn + 0x81}},
    {"Empty", "", {}},
};

class DisplayTextCase : public ::testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

}  // namespace

TEST_P(DisplayTextCase, ShowsEveryByteAndNamesExactlyThem) {
    const Case& c = GetParam();
    const wxString shown = DisplayText(c.bytes);
    EXPECT_EQ(CodePointsOf(shown), c.shown);
    EXPECT_EQ(BytesShown(shown), c.bytes);
    // What the widgets are handed is valid UTF-8 with no NUL: nothing is cut.
    const std::string utf8 = shown.utf8_string();
    EXPECT_EQ(wxString::FromUTF8(utf8).length(), shown.length());
    EXPECT_EQ(utf8.find('\0'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(DisplayText, DisplayTextCase, ::testing::ValuesIn(kCases), CaseName());
