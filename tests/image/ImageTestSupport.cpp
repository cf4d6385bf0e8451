/*
 * Runs the image reader on a file and compares all it reports with a table row. Measure and Fill
 * both go through Run, which makes one reader call and packs the result, the span and the messages
 * into an Outcome. ExpectBothPasses measures first and then fills an image sized from the expected
 * outcome, and ExpectTwinsReadTheSame repeats that with other line ends.
 */
#include "tests/image/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/LineEnds.h"
#include "tests/support/RecordingSink.h"

void PrintTo(const Outcome& outcome, std::ostream* os) {
    char values[80];
    std::snprintf(values, sizeof values, "result %d, size 0x%X, lowest 0x%X, highest 0x%X", outcome.result,
                  outcome.size, outcome.lowest, outcome.highest);
    *os << values << ", messages {";
    for (const auto& m : outcome.messages) *os << " \"" << m << "\"";
    *os << " }";
}

namespace {

Outcome Run(const std::string& path, ImageBuffer* image, uint32_t size, ImageFormat* format) {
    RecordingSink sink;
    Outcome outcome;
    // The reader updates these three in place, so a value it does not write comes back as it was
    // handed in.
    outcome.size = size;
    outcome.lowest = kInLowest;
    outcome.highest = kInHighest;
    outcome.result = ReadImageFile(sink, path, image, outcome.size, outcome.lowest, outcome.highest, format);
    for (const auto& m : sink.messages) {
        // A wrong icon fails the test but does not drop the text, so the comparison of outcomes
        // still sees the message.
        EXPECT_EQ(m.icon, MessageIcon::Warning) << m.text;
        outcome.messages.push_back(m.text);
    }
    return outcome;
}

// Room enough for every inline case; larger spans are only measured.
constexpr uint64_t kLargestTestImage = 1u << 20;

}  // namespace

// The null image is what makes this a measuring pass.
Outcome Measure(const std::string& path, ImageFormat* format) { return Run(path, nullptr, kInSize, format); }

Outcome Fill(const std::string& path, ImageBuffer& image, uint32_t capacity) {
    return Run(path, &image, capacity, nullptr);
}

std::map<uint32_t, uint16_t> CellsOtherThan(const ImageBuffer& image, uint16_t background) {
    std::map<uint32_t, uint16_t> cells;
    for (uint32_t i = 0; i < image.Count(); ++i) {
        if (image.Cells()[i] != background) cells[i] = image.Cells()[i];
    }
    return cells;
}

void ExpectBothPasses(const ReaderCase& row) {
    TempDir dir;
    const std::string path = dir.Write("firmware", row.text);
    EXPECT_EQ(Measure(path), row.expected) << "measuring pass";

    const uint32_t capacity = row.expected.size;
    // The sum is taken in 64 bits: a size of 0xFFFFFFFF plus 256 would wrap to 255 in 32 bits and
    // pass as small.
    if (capacity + uint64_t{256} > kLargestTestImage) return;
    for (const auto& [address, value] : row.bytes) {
        // A span that reaches the top of the address space can wrap to a small size, such as size
        // 0 with a byte at 0xFFFFFFFF. Such a row is only measured.
        if (address >= capacity) return;
    }
    auto image = ImageBuffer::Create(capacity + uint64_t{256});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Fill(path, *image, capacity), row.expected) << "filling pass";
    std::map<uint32_t, uint16_t> expectedCells(row.bytes.begin(), row.bytes.end());
    // The image has 256 cells beyond the capacity, so a byte stored too far shows up here as an
    // extra entry.
    EXPECT_EQ(CellsOtherThan(*image, ImageBuffer::kAbsent), expectedCells) << "filled image";
}

void ExpectTwinsReadTheSame(const ReaderCase& row) {
    for (const LineEnds ends : {LineEnds::Cr, LineEnds::Mixed}) {
        SCOPED_TRACE(ends == LineEnds::Cr ? "CR-only twin" : "mixed twin");
        ReaderCase twin = row;
        twin.text = WithLineEnds(row.text, ends);
        ExpectBothPasses(twin);
    }
}

std::map<uint32_t, uint8_t> BytesFrom(uint32_t address, const std::vector<uint8_t>& values) {
    std::map<uint32_t, uint8_t> bytes;
    for (uint8_t value : values) bytes[address++] = value;
    return bytes;
}

std::map<uint32_t, uint8_t> Join(std::map<uint32_t, uint8_t> earlier, const std::map<uint32_t, uint8_t>& later) {
    for (const auto& [address, value] : later) earlier[address] = value;
    return earlier;
}

// GoogleTest takes only letters, digits and underscores in such a name, and no name twice in a
// suite.
std::string RowName(const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; }
