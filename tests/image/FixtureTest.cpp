// Firmware files made by avr-objcopy and srec_cat (tests/fixtures/
// make-fixtures.sh), checked against srec_cat's own binary of each file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "tests/image/ImageTestSupport.h"
#include "tests/support/LineEnds.h"

namespace {

const std::string kFixtures = TAVRIN_FIXTURES_DIR;

struct Fixture {
    std::string name;
    ImageFormat format;
    uint32_t lowest;
    uint32_t highest;
};

// fixtures.txt: one "NAME FORMAT LOWEST HIGHEST" line per file, the span as
// srec_info reports it.
std::vector<Fixture> LoadFixtures() {
    std::vector<Fixture> fixtures;
    std::ifstream manifest(kFixtures + "/fixtures.txt");
    std::string name, format, lowest, highest;
    while (manifest >> name >> format >> lowest >> highest) {
        fixtures.push_back({name, format == "SRecord" ? ImageFormat::SRecord : ImageFormat::IntelHex,
                            static_cast<uint32_t>(std::stoul(lowest, nullptr, 16)),
                            static_cast<uint32_t>(std::stoul(highest, nullptr, 16))});
    }
    return fixtures;
}

class ToolFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(ToolFixture, MeasuresTheSpanTheToolSees) {
    const auto& fixture = GetParam();
    ImageFormat format = ImageFormat::None;
    EXPECT_EQ(Measure(kFixtures + "/" + fixture.name, &format),
              (Outcome{1, fixture.highest + 1, fixture.lowest, fixture.highest, {}}));
    EXPECT_EQ(format, fixture.format);
}

// A byte present in the file reads the same in the binaries filled with 0x00
// and with 0xFF; an absent one differs. Cells outside the span are absent.
TEST_P(ToolFixture, FillsTheImageTheToolMakes) {
    const auto& fixture = GetParam();
    const uint32_t size = fixture.highest + 1;
    if (size + uint64_t{256} > ImageBuffer::kMaxCells) {
        // No board holds this address range: a caller gets no image to fill.
        EXPECT_EQ(ImageBuffer::Create(size + uint64_t{256}), nullptr);
        return;
    }

    const std::string path = kFixtures + "/" + fixture.name;
    const std::string zeros = TempDir::Read(path + ".fill00.bin");
    const std::string ones = TempDir::Read(path + ".fillff.bin");
    ASSERT_EQ(zeros.size(), uint64_t{fixture.highest} - fixture.lowest + 1);
    ASSERT_EQ(ones.size(), zeros.size());

    auto image = ImageBuffer::Create(size + uint64_t{256});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Fill(path, *image, size), (Outcome{1, size, fixture.lowest, fixture.highest, {}}));

    uint32_t present = 0;
    uint32_t mismatches = 0;
    for (uint32_t address = 0; address < image->Count(); ++address) {
        uint16_t expected = ImageBuffer::kAbsent;
        if (address >= fixture.lowest && address <= fixture.highest) {
            const size_t at = address - fixture.lowest;
            if (zeros[at] == ones[at]) {
                expected = static_cast<uint8_t>(zeros[at]);
                ++present;
            }
        }
        if (image->Cells()[address] != expected && ++mismatches <= 5) {
            ADD_FAILURE() << std::hex << "cell 0x" << address << " holds 0x" << image->Cells()[address]
                          << ", the tool gives 0x" << expected;
        }
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GT(present, 0u);
}

// The same files with every line ended by a lone CR, or by LF, CR and CR LF
// in turn, read exactly as the files themselves.
TEST_P(ToolFixture, CrOnlyAndMixedTwinsReadTheSame) {
    const auto& fixture = GetParam();
    const std::string path = kFixtures + "/" + fixture.name;
    const std::string text = TempDir::Read(path);
    const Outcome measured = Measure(path);
    const uint32_t size = fixture.highest + 1;
    const bool fills = size + uint64_t{256} <= ImageBuffer::kMaxCells;
    auto image = ImageBuffer::Create(fills ? size + uint64_t{256} : 1);
    ASSERT_NE(image, nullptr);
    const Outcome filled = fills ? Fill(path, *image, size) : Outcome{};

    TempDir dir;
    for (const LineEnds ends : {LineEnds::Cr, LineEnds::Mixed}) {
        SCOPED_TRACE(ends == LineEnds::Cr ? "CR-only twin" : "mixed twin");
        const std::string twinText = WithLineEnds(text, ends);
        ASSERT_NE(twinText, text);
        const std::string twin = dir.Write(fixture.name, twinText);
        EXPECT_EQ(Measure(twin), measured);
        if (!fills) continue;
        auto twinImage = ImageBuffer::Create(size + uint64_t{256});
        ASSERT_NE(twinImage, nullptr);
        EXPECT_EQ(Fill(twin, *twinImage, size), filled);
        EXPECT_TRUE(std::equal(image->Cells(), image->Cells() + image->Count(), twinImage->Cells()));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ToolFixture, ::testing::ValuesIn(LoadFixtures()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

}  // namespace
