/*
 * Checks how a file is split into lines and how hex fields are cut out of a line and turned into
 * numbers. The line tests write bytes to a temporary file, open it with a LineReader and call Next
 * until it returns false; Failed then tells whether the file was read without an error. Rewind
 * must bring the reader back to the first line with nothing remembered. The field tests need no
 * file, as they hand text straight to Field, HexValue and HexByte.
 */
#include "image/LineFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/image/ImageTestSupport.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>

#include "tests/support/Bounded.h"
#endif

namespace {

// A copy of a line that owns its text, so lines can be collected while the reader moves on. The
// length counts the whole line and may exceed the size of the text, of which a long line keeps
// only the start.
struct ReadLine {
    std::string text;
    uint64_t length;
    uint64_t colon;
    bool operator==(const ReadLine&) const = default;
};

// GoogleTest finds this overload by the argument type and uses it to show a line in a failure
// message.
void PrintTo(const ReadLine& line, std::ostream* os) {
    *os << "\"" << line.text << "\" length " << line.length << " colon " << static_cast<int64_t>(line.colon);
}

// Starts where the reader stands, so lines taken earlier are missing unless the caller rewinds
// first.
std::vector<ReadLine> AllLines(LineReader& reader) {
    std::vector<ReadLine> lines;
    Line line;
    while (reader.Next(line)) lines.push_back({std::string(line.text), line.length, line.colon});
    return lines;
}

std::vector<ReadLine> LinesOf(const std::string& bytes) {
    TempDir dir;
    LineReader reader;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(reader.Open(dir.Write("lines", bytes)));
    auto lines = AllLines(reader);
    EXPECT_FALSE(reader.Failed());
    return lines;
}

constexpr uint64_t kNone = Line::kNoColon;

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<ReadLine> lines;
};

class LineSplitting : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineSplitting, SplitsAtLineEnds) { EXPECT_EQ(LinesOf(GetParam().bytes), GetParam().lines); }

// The colon is searched from index 1: ":ab:c" gives 3 and "::" gives 1. In "a\r\r\nb" the first CR
// ends the line "a", and the second forms one line end with the LF, which leaves one empty line
// between. The row with a zero byte passes its length to std::string, since the text would
// otherwise end at that byte.
const LinesCase kLineCases[] = {
    {"EmptyFileHasNoLines", "", {}},
    {"LastLineWithoutLineEnd", "ab\ncd", {{"ab", 2, kNone}, {"cd", 2, kNone}}},
    {"FinalLineEndAddsNoLine", "ab\n", {{"ab", 2, kNone}}},
    {"EmptyLinesAreLines", "\n\nab\n\n", {{"", 0, kNone}, {"", 0, kNone}, {"ab", 2, kNone}, {"", 0, kNone}}},
    {"CrBeforeLfDropped", "ab\r\n\r\n", {{"ab", 2, kNone}, {"", 0, kNone}}},
    {"LoneCrEndsALine", "a\rb\n\r\rc\r",
     {{"a", 1, kNone}, {"b", 1, kNone}, {"", 0, kNone}, {"", 0, kNone}, {"c", 1, kNone}}},
    {"CrThenCrLfAreTwoLineEnds", "a\r\r\nb", {{"a", 1, kNone}, {"", 0, kNone}, {"b", 1, kNone}}},
    {"LfThenCrAreTwoLineEnds", "a\n\rb", {{"a", 1, kNone}, {"", 0, kNone}, {"b", 1, kNone}}},
    {"BytesNotCharacters", std::string("\xFF\x00:\x80\n", 5), {{std::string("\xFF\x00:\x80", 4), 4, 2}}},
    {"ColonFromSecondCharacter", ":ab:c\n::\nab:\n", {{":ab:c", 5, 3}, {"::", 2, 1}, {"ab:", 3, 2}}},
};

INSTANTIATE_TEST_SUITE_P(Files, LineSplitting, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines that cross the 64 KiB read buffer or exceed the kept start.
TEST(LineReader, LongLinesKeepTheirStartLengthAndColon) {
    std::string longLine(200000, 'x');
    // This colon lies beyond the kept start, so it can only be found while the rest of the line is
    // scanned.
    longLine[150000] = ':';
    // A line that ends exactly where the first buffer ends, with its CR
    // there and its LF in the next buffer.
    std::string edge(65536 - 1, 'y');
    // The 65535 letters and the CR fill the first 65536 bytes exactly. If the reader forgot that
    // CR at the buffer change, the LF would give an extra empty line. The last line has no line
    // end and must still report its full length.
    const std::string bytes = edge + "\r\n" + longLine + "\r\nshort\n" + longLine;
    const auto lines = LinesOf(bytes);

    const std::string kept(LineReader::kKeptBytes, 'x');
    const std::vector<ReadLine> expected = {
        {std::string(LineReader::kKeptBytes, 'y'), 65535, kNone},
        {kept, 200000, 150000},
        {"short", 5, kNone},
        {kept, 200000, 150000},
    };
    EXPECT_EQ(lines, expected);
}

// A lone CR that ends the first buffer: the next buffer starts a new line.
TEST(LineReader, LoneCrAtTheBufferEnd) {
    const std::string edge(65536 - 1, 'y');
    const std::vector<ReadLine> expected = {
        {std::string(LineReader::kKeptBytes, 'y'), 65535, kNone}, {"z", 1, kNone}, {"", 0, kNone}};
    // After "z" comes a lone CR and then a CR LF, so one empty line follows it.
    EXPECT_EQ(LinesOf(edge + "\rz\r\r\n"), expected);
}

// At least 196608 bytes of short lines cross two or more buffer ends. The text lengths vary with i
// % 97 and the line ends with i % 3, so the buffer ends do not keep meeting the same part of a
// line.
TEST(LineReader, ShortLinesAcrossTheBufferEnd) {
    static const char* const kEnds[] = {"\n", "\r\n", "\r"};
    std::string bytes;
    std::vector<ReadLine> expected;
    for (int i = 0; bytes.size() < 3 * 65536; ++i) {
        std::string text = std::to_string(i) + ":" + std::string(static_cast<size_t>(i % 97), 'z');
        // The next text begins with a digit, so the lone CR is never followed by a LF and stays a
        // line end of its own.
        bytes += text + kEnds[i % 3];
        expected.push_back({text, text.size(), text.find(':')});
    }
    EXPECT_EQ(LinesOf(bytes), expected);
}

TEST(LineReader, RewindStartsAgain) {
    // The small file fits one 64 KiB buffer; the large one needs several, so the rewind must also
    // go back in the file itself.
    for (size_t size : {size_t{20}, size_t{300000}}) {
        TempDir dir;
        std::string bytes;
        while (bytes.size() < size) bytes += "line " + std::to_string(bytes.size()) + "\n";
        LineReader reader;
        ASSERT_TRUE(reader.Open(dir.Write("lines", bytes)));
        Line first;
        ASSERT_TRUE(reader.Next(first));
        // Copied before the rewind, so the later comparison does not depend on what the reader
        // does with its memory.
        const std::string firstText(first.text);
        reader.Rewind();
        const auto once = AllLines(reader);
        reader.Rewind();
        EXPECT_EQ(AllLines(reader), once);
        ASSERT_FALSE(once.empty());
        EXPECT_EQ(once.front().text, firstText);
        EXPECT_FALSE(reader.Failed());
    }
}

// A CR line end read before the rewind does not swallow a LF that starts the file.
TEST(LineReader, RewindForgetsTheLastLineEnd) {
    TempDir dir;
    LineReader reader;
    ASSERT_TRUE(reader.Open(dir.Write("lines", "\nab\r")));
    const std::vector<ReadLine> expected = {{"", 0, kNone}, {"ab", 2, kNone}};
    EXPECT_EQ(AllLines(reader), expected);
    reader.Rewind();
    EXPECT_EQ(AllLines(reader), expected);
}

TEST(LineReader, MissingFileDoesNotOpen) {
    TempDir dir;
    LineReader reader;
    EXPECT_FALSE(reader.Open(dir.File("missing")));
}

#ifdef _WIN32
// Only a disk file opens: not a folder, nor a device such as NUL, whose name
// opens it in any folder.
TEST(LineReader, OnlyADiskFileOpens) {
    TempDir dir;
    for (const std::string& path : {dir.Path().string(), std::string("NUL"), dir.File("NUL")}) {
        LineReader reader;
        EXPECT_FALSE(reader.Open(path)) << path;
    }
}
#else
// Only a regular file opens: a FIFO without a writer would block the read
// and /dev/zero never ends. The open returns at once either way.
TEST(LineReader, OnlyARegularFileOpens) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.Path().string(), fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        EXPECT_EQ(RunBounded([&] {
                      LineReader reader;
                      // True means that the reader refused the path, so a passed run is a file
                      // that did not open.
                      return !reader.Open(path);
                  }),
                  ChildEnd::Passed)
            << path;
    }
}

// The descriptors open now; the one that lists them is closed by then.
std::set<int> OpenDescriptors() {
    std::set<int> listed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        listed.insert(std::stoi(entry.path().filename().string()));
    std::set<int> open;
    for (const int fd : listed) {
        // The listing includes the descriptor of the directory iterator itself. It is closed after
        // the loop above, so F_GETFD returns -1 for it and it is left out.
        if (::fcntl(fd, F_GETFD) >= 0) open.insert(fd);
    }
    return open;
}

// A program that the tool or its toolkit starts while a file is read must
// not inherit the file.
TEST(LineReader, HoldsItsFileCloseOnExec) {
    TempDir dir;
    const std::string path = dir.Write("lines", "x\n");
    // Taken before the reader opens its file, so that a descriptor found only afterwards belongs
    // to the reader.
    const std::set<int> before = OpenDescriptors();
    LineReader reader;
    ASSERT_TRUE(reader.Open(path));
    int held = 0;
    for (const int fd : OpenDescriptors()) {
        if (before.count(fd)) continue;
        ++held;
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
    }
    // Without this count the test would pass with no descriptor checked at all.
    EXPECT_EQ(held, 1);
}
#endif

// One flag for each line in file order; comparing the whole vectors also checks the number of
// lines.
struct BlankCase {
    const char* name;
    std::string bytes;
    std::vector<bool> blank;
};

class BlankLines : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankLines, HoldOnlySpacesAndTabs) {
    TempDir dir;
    LineReader reader;
    ASSERT_TRUE(reader.Open(dir.Write("lines", GetParam().bytes)));
    std::vector<bool> blank;
    Line line;
    while (reader.Next(line)) blank.push_back(line.blank);
    EXPECT_EQ(blank, GetParam().blank);
}

// The CR of a CR LF belongs to the line end, so "\t \t\r\n" is blank. Form feed, vertical tab and
// the byte 0x80 are not blanks, even after a space.
const BlankCase kBlankCases[] = {
    {"EmptySpacesAndTabs", "\n \n\t \t\r\n", {true, true, true}},
    {"AnyOtherCharacter", "x\n  x\n\f\n\v\n \x80\n", {false, false, false, false, false}},
    // The whole line counts, beyond its kept start and across buffers.
    {"LongBlankLine", std::string(200000, ' ') + "\n", {true}},
    {"LongLineEndingInACharacter", std::string(200000, '\t') + "x", {false}},
};

INSTANTIATE_TEST_SUITE_P(Files, BlankLines, ::testing::ValuesIn(kBlankCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FieldCase {
    std::string line;
    size_t position;
    size_t count;
    std::string field;
};

class FieldCutting : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldCutting, CutsAtTheLineEnd) {
    const auto& row = GetParam();
    // Built by hand with the full text and no colon, as only the text and its length matter for
    // cutting.
    Line line{row.line, row.line.size(), kNone};
    EXPECT_EQ(Field(line, row.position, row.count), row.field);
}

// A field that runs over the end is shortened: position 4 with count 2 in "ABCDE" gives "E". A
// start at or past the end, such as 5 or 9, gives an empty field and no exception.
INSTANTIATE_TEST_SUITE_P(Fields, FieldCutting,
                         ::testing::Values(FieldCase{"ABCDE", 1, 2, "BC"}, FieldCase{"ABCDE", 4, 2, "E"},
                                           FieldCase{"ABCDE", 5, 2, ""}, FieldCase{"ABCDE", 9, 2, ""},
                                           FieldCase{"", 0, 2, ""}, FieldCase{"ABCDE", 0, 0, ""}));

struct ValueCase {
    std::string field;
    uint32_t value;
};

class HexFieldValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(HexFieldValue, ReadsLeniently) { EXPECT_EQ(HexValue(GetParam().field), GetParam().value) << GetParam().field; }

// Reading stops at the first character that does not fit: "1G" gives 1, and "0x0x1" gives 0,
// because only one prefix is taken. A minus negates modulo 2^32, so "-10" is 0xFFFFFFF0. Nine
// digits keep their low 32 bits: "123456789" gives 0x23456789. The literal "\xA0" "1" is in two
// parts because the escape would otherwise take the 1 as a further hex digit.
INSTANTIATE_TEST_SUITE_P(
    Values, HexFieldValue,
    ::testing::Values(ValueCase{"1F", 0x1F}, ValueCase{"1f", 0x1F}, ValueCase{"aBcD", 0xABCD},
                      ValueCase{" \t1F", 0x1F}, ValueCase{"\v\f\r\n7", 7}, ValueCase{"+1F", 0x1F},
                      ValueCase{"-1", 0xFFFFFFFF}, ValueCase{"-10", 0xFFFFFFF0}, ValueCase{"0x1F", 0x1F},
                      ValueCase{"0X1f", 0x1F}, ValueCase{"-0x2", 0xFFFFFFFE}, ValueCase{" +0x", 0},
                      ValueCase{"0x0x1", 0}, ValueCase{"1G", 1}, ValueCase{"G1", 0}, ValueCase{"1 2", 1},
                      ValueCase{"", 0}, ValueCase{"-", 0}, ValueCase{"+-1", 0}, ValueCase{"- 1", 0},
                      ValueCase{"123456789", 0x23456789}, ValueCase{"FFFFFFFFF", 0xFFFFFFFF},
                      ValueCase{"\xA0" "1", 0}, ValueCase{"x1", 0}));

// The field is read as a 32-bit value first: "-2" becomes 0xFFFFFFFE and then 0xFE, and "1FF"
// loses its top digit.
TEST(HexByte, KeepsTheLowEightBits) {
    EXPECT_EQ(HexByte("-1"), 0xFF);
    EXPECT_EQ(HexByte("1FF"), 0xFF);
    EXPECT_EQ(HexByte("-2"), 0xFE);
    EXPECT_EQ(HexByte("7"), 0x07);
}

}  // namespace
