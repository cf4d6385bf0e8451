// The fuzz targets' checks on their seeds, on cut and altered copies of them
// and on the inputs the fuzzer found, so that every build runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/fuzz/ImageFileFuzz.h"
#include "tests/fuzz/ReplyStreamFuzz.h"
#include "tests/fuzz/WellFormedSeeds.h"

namespace fs = std::filesystem;

// GoogleTest finds this overload by argument-dependent lookup, so it must stay outside the unnamed
// namespace below; without it a failing case would dump the object's raw bytes instead of its
// name.
void PrintTo(const NamedInput& input, std::ostream* os) { *os << input.name; }

namespace {

// A file that cannot be opened gives an empty vector, not an error, so the callers' tests have to
// notice emptiness themselves.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest accepts only letters, digits and underscores in parameter names: "a-b.hex" becomes
// "a_b_hex". Two fixtures that differ only in punctuation would collide, and duplicate names are
// rejected.
std::string TestName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The real-tool files that tests/fixtures/fixtures.txt lists.
std::vector<NamedInput> Fixtures() {
    std::vector<NamedInput> files;
    std::ifstream list(std::string(TAVRIN_FIXTURES_DIR) + "/fixtures.txt");
    std::string line;
    while (std::getline(list, line)) {
        std::string name;
        std::istringstream(line) >> name;
        // Only the first word of a list line is the file name; the rest of the line is ignored and
        // blank lines are skipped.
        if (!name.empty()) files.push_back({TestName(name), ReadBytes(fs::path(TAVRIN_FIXTURES_DIR) / name)});
    }
    return files;
}

// The inputs tests/fuzz/corpus keeps for a target: the fuzzer's findings,
// merged down to those that add coverage.
std::vector<std::vector<uint8_t>> Kept(const std::string& target) {
    std::vector<std::vector<uint8_t>> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TAVRIN_FUZZ_CORPUS_DIR) / target))
        inputs.push_back(ReadBytes(entry.path()));
    return inputs;
}

std::string Name(const ::testing::TestParamInfo<NamedInput>& info) { return info.param.name; }

// Reply positions to cut or alter: all of a short stream, a spread over a long one.
std::vector<size_t> Positions(size_t from, size_t to) {
    std::vector<size_t> at;
    // For 3 to 200 the step is 197 / 48 = 4, giving 3, 7 and so on up to 199. The last position is
    // then added once more, which only repeats a check; with other lengths the step would miss it.
    const size_t step = std::max<size_t>(1, (to - from) / 48);
    for (size_t i = from; i < to; i += step) at.push_back(i);
    if (to > from) at.push_back(to - 1);
    return at;
}

class ImageFixtures : public ::testing::TestWithParam<NamedInput> {};
class WellFormedReplies : public ::testing::TestWithParam<NamedInput> {};

}  // namespace

TEST_P(ImageFixtures, FileAndEveryLinePrefixPassTheChecks) {
    const std::vector<uint8_t>& file = GetParam().bytes;
    // Catches a listed fixture that is missing, since ReadBytes gives no bytes for it.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(ImageFileViolation(file.data(), file.size()), "");
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\n') {
            // The prefix stops before the newline, so its last line is complete but has no line
            // end.
            EXPECT_EQ(ImageFileViolation(file.data(), i), "") << "cut at " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ImageFixtures, ::testing::ValuesIn(Fixtures()), Name);

TEST(KeptCorpus, ImageFileInputsPassTheChecks) {
    const auto inputs = Kept("image");
    // Without this an empty corpus directory would let the loop pass with nothing checked.
    ASSERT_FALSE(inputs.empty());
    for (const std::vector<uint8_t>& input : inputs) EXPECT_EQ(ImageFileViolation(input.data(), input.size()), "");
}

TEST(KeptCorpus, ReplyStreamInputsPassTheChecks) {
    const auto inputs = Kept("replies");
    ASSERT_FALSE(inputs.empty());
    for (const std::vector<uint8_t>& input : inputs) EXPECT_EQ(ReplyStreamViolation(input.data(), input.size()), "");
}

TEST_P(WellFormedReplies, SucceedAndEveryCutOrWrongReplyIsJudgedRightly) {
    const std::vector<uint8_t>& input = GetParam().bytes;
    const ReplyRunOutcome outcome = RunReplyStream(input.data(), input.size());
    EXPECT_TRUE(ReportsSuccess(outcome)) << ::testing::PrintToString(outcome.messages);
    // No tick means that the run never waited for a reply that did not come.
    EXPECT_EQ(outcome.ticks, 0);
    EXPECT_EQ(ReplyStreamViolation(input.data(), input.size()), "");

    // Starts at 3 to leave the header alone: the cut at 3 keeps the header and no reply at all.
    for (size_t at : Positions(3, input.size())) {
        std::vector<uint8_t> cut(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_EQ(ReplyStreamViolation(cut.data(), cut.size()), "") << "cut at " << at;
        std::vector<uint8_t> wrong = input;
        // Flipping the top and the lowest bit also changes the low four bits, the only ones that
        // count in a switch setting: 0x35 becomes 0xB4, setting 4 instead of 5. A change in an
        // ignored identity byte must still count as success, which the check itself works out.
        wrong[at] = static_cast<uint8_t>(wrong[at] ^ 0x81);
        EXPECT_EQ(ReplyStreamViolation(wrong.data(), wrong.size()), "") << "byte " << at << " altered";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WellFormedReplies, ::testing::ValuesIn(WellFormedSeeds()), Name);
