/*
 * Checks that JsonString writes the expected literal for a text and that ParseJson turns this
 * literal back into a text. One parameterised test runs both steps over a table of plain, control,
 * multibyte and malformed inputs. A second test feeds the reader broken JSON, because a reader
 * that accepted too much would let a bad literal pass the first one.
 */
#include <gtest/gtest.h>

#include "cli/JsonText.h"
#include "tests/support/cli/JsonValue.h"

namespace {

struct TextCase {
    const char* name;
    std::string text;
    std::string literal;  // what JsonString writes
    std::string read;     // what a JSON reader gets back
};

// U+FFFD in UTF-8. It has to stand above kCases, whose initialisers read it: objects of one source
// file are initialised in order.
const std::string kReplacement = "\xEF\xBF\xBD";

// Malformed UTF-8 gives one replacement for each byte, not one for the sequence: ED A0 80 becomes
// three. Texts holding a NUL pass their length, since a bare literal would end there, and \x9B is
// split from 2J because the hex escape would take the 2 as well.
const TextCase kCases[] = {
    {"Plain", "COM1", "\"COM1\"", "COM1"},
    {"QuoteAndBackslash", "a\"b\\c", R"("a\"b\\c")", "a\"b\\c"},
    {"LineEndsKept", "x\r\n\r\ny\n", R"("x\r\n\r\ny\n")", "x\r\n\r\ny\n"},
    {"OtherControls", std::string("\x01\t\x1F", 3), R"("\u0001\t\u001F")", std::string("\x01\t\x1F", 3)},
    {"Nul", std::string("a\0b", 3), R"("a\u0000b")", std::string("a\0b", 3)},
    // Escape and delete, and the C1 controls (CSI is U+009B): a --json line
    // read on a terminal sets no title and clears nothing.
    {"TerminalControls", "\x1B]0;t\x07\x7F\xC2\x9B" "2J\xC2\x80\xC2\x9F\xC2\xA0",
     R"("\u001B]0;t\u0007\u007F\u009B2J\u0080\u009F)" "\xC2\xA0\"",
     "\x1B]0;t\x07\x7F\xC2\x9B" "2J\xC2\x80\xC2\x9F\xC2\xA0"},
    {"Japanese", "設定終了", "\"設定終了\"", "設定終了"},
    {"FourByteCharacter", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"},
    {"StrayContinuationByte", "a\x80z", "\"a" + kReplacement + "z\"", "a" + kReplacement + "z"},
    {"CutSequenceAtTheEnd", "\xE8\xA8", "\"" + kReplacement + kReplacement + "\"", kReplacement + kReplacement},
    {"OverlongSlash", "\xC0\xAF", "\"" + kReplacement + kReplacement + "\"", kReplacement + kReplacement},
    {"Surrogate", "\xED\xA0\x80", "\"" + kReplacement + kReplacement + kReplacement + "\"",
     kReplacement + kReplacement + kReplacement},
    {"AboveUnicode", "\xF4\x90\x80\x80", "\"" + kReplacement + kReplacement + kReplacement + kReplacement + "\"",
     kReplacement + kReplacement + kReplacement + kReplacement},
    {"Latin1Byte", "caf\xE9", "\"caf" + kReplacement + "\"", "caf" + kReplacement},
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class JsonTextOf : public ::testing::TestWithParam<TextCase> {};

}  // namespace

TEST_P(JsonTextOf, WritesAStringThatReadsBack) {
    const TextCase& c = GetParam();
    const std::string literal = JsonString(c.text);
    EXPECT_EQ(literal, c.literal);
    const std::optional<JsonValue> value = ParseJson(literal);
    // An empty optional has to end the test here, before the lines below dereference it.
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(value->is_string());
    EXPECT_EQ(value->get<std::string>(), c.read);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonTextOf, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReader, RefusesWhatIsNotOneWellFormedValue) {
    for (const char* text : {"", "{", "{\"a\":1,}", "[1 2]", "\"raw\ttab\"", "01", "{\"a\":1} x", "tru", "\"\\x\"",
                             "\"\\uD800\""})
        EXPECT_FALSE(ParseJson(text).has_value()) << text;
    EXPECT_TRUE(ParseJson(R"( {"a":[1,-2.5e3,true,null,"\u00e9"]} )").has_value());
}
