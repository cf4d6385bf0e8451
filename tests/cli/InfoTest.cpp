#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "tests/support/TempDir.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

namespace {

// One row of fixtures.txt: the file and its span as srec_info sees it.
struct FixtureSpan {
    std::string name;
    std::string format;
    uint32_t lowest;
    uint32_t highest;
};

std::vector<FixtureSpan> FixtureSpans() {
    std::vector<FixtureSpan> spans;
    std::ifstream list(Fixture("fixtures.txt"));
    std::string name, format, lowest, highest;
    while (list >> name >> format >> lowest >> highest) {
        spans.push_back({name, format == "IntelHex" ? "ihex" : "srec", static_cast<uint32_t>(std::stoul(lowest, nullptr, 16)),
                         static_cast<uint32_t>(std::stoul(highest, nullptr, 16))});
    }
    return spans;
}

JsonValue ImageEvent(const std::vector<JsonValue>& events) {
    const std::vector<JsonValue> images = EventsNamed(events, "image");
    if (images.size() != 1) throw std::runtime_error("not one image event");
    return images[0];
}

}  // namespace

TEST(CliInfo, MeasuresEveryFixtureAsItsMakerSeesIt) {
    const std::vector<FixtureSpan> spans = FixtureSpans();
    ASSERT_GE(spans.size(), 10u);
    for (const FixtureSpan& span : spans) {
        SCOPED_TRACE(span.name);
        const CliRun run = RunCli({"info", Fixture(span.name), "--json"});
        EXPECT_EQ(run.status, 0);
        const std::vector<JsonValue> events = JsonEvents(run.out);
        ASSERT_EQ(events.size(), 2u);
        const JsonValue image = events[0];
        EXPECT_EQ(image.at("format").get<std::string>(), span.format);
        EXPECT_EQ(Integer(image.at("result")), 1);
        EXPECT_EQ(Integer(image.at("lowest")), span.lowest);
        EXPECT_EQ(Integer(image.at("highest")), span.highest);
        EXPECT_EQ(Integer(image.at("size")), span.highest + 1);
        EXPECT_TRUE(ResultOk(events));
    }
}

TEST(CliInfo, TellsTheFormatAndRangeToAPerson) {
    const CliRun run = RunCli({"info", Fixture("blink.hex")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "format   ihex\nresult   1\nsize     302 (0x12E)\nlowest   0x00000000\nhighest  0x0000012D\n");
}

namespace {

struct BadFile {
    const char* name;
    const char* text;  // null: the file does not exist
    const char* format;
    int result;
    uint32_t size, lowest, highest;
    std::vector<std::string> messages;
};

const BadFile kBadFiles[] = {
    {"Missing", nullptr, "none", 0, 0, 0, 0, {"warning:ファイルを開くことができません。"}},
    {"UnknownFirstLine", "hello\n:00000001FF\n", "none", 0, 0, 0, 0, {}},
    {"Empty", "", "none", 0, 0, 0, 0, {}},
    {"ChecksumError", ":0200000001020B\n:00000001FF\n", "ihex", 0, 2, 0, 1, {"warning:チェックサムエラー"}},
    {"NoEndRecord", ":020000000102FB\n", "ihex", 0, 2, 0, 1, {}},
    {"AddressDataText", "3E:A5\n", "addrdata", 1, 0x3F, 0x3E, 0x3E, {}},
};

void PrintTo(const BadFile& file, std::ostream* os) { *os << file.name; }

class CliInfoOf : public ::testing::TestWithParam<BadFile> {};

}  // namespace

TEST_P(CliInfoOf, ReportsWhatTheReaderLeft) {
    const BadFile& file = GetParam();
    TempDir dir;
    const std::string path = file.text ? dir.Write("file", file.text) : dir.File("missing.hex");
    const CliRun run = RunCli({"info", path, "--json"});
    EXPECT_EQ(run.status, file.result == 1 ? 0 : 1);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    const JsonValue image = ImageEvent(events);
    EXPECT_EQ(image.at("format").get<std::string>(), file.format);
    EXPECT_EQ(Integer(image.at("result")), file.result);
    EXPECT_EQ(Integer(image.at("size")), file.size);
    EXPECT_EQ(Integer(image.at("lowest")), file.lowest);
    EXPECT_EQ(Integer(image.at("highest")), file.highest);
    EXPECT_EQ(MessageLines(events), file.messages);
    EXPECT_EQ(ResultOk(events), file.result == 1);
}

INSTANTIATE_TEST_SUITE_P(Files, CliInfoOf, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliInfo, FillListsExactlyTheBytesTheFileGives) {
    // The fixture's two binaries differ where the file gives nothing.
    for (const char* name : {"holes.hex", "holes.srec", "blink-cross.hex", "erased.hex"}) {
        SCOPED_TRACE(name);
        const std::string fill00 = TempDir::Read(Fixture(name + std::string(".fill00.bin")));
        const std::string fillff = TempDir::Read(Fixture(name + std::string(".fillff.bin")));
        ASSERT_EQ(fill00.size(), fillff.size());

        const CliRun run = RunCli({"info", Fixture(name), "--fill", "--json"});
        EXPECT_EQ(run.status, 0);
        const std::vector<JsonValue> events = JsonEvents(run.out);
        const uint32_t lowest = static_cast<uint32_t>(Integer(ImageEvent(events).at("lowest")));
        const std::vector<JsonValue> cells = EventsNamed(events, "cells");
        ASSERT_EQ(cells.size(), 1u);

        std::string covered(fill00.size(), '\0');
        std::string bytes(fill00.size(), '\0');
        std::optional<uint32_t> previousEnd;
        for (const JsonValue& run : cells[0].at("runs")) {
            ASSERT_EQ(run.size(), 2u);
            const auto start = static_cast<uint32_t>(Integer(run.at(0)));
            const std::string& hex = run.at(1).get<std::string>();
            ASSERT_FALSE(hex.empty());
            if (previousEnd) {
                ASSERT_GT(start, *previousEnd) << "runs touch or overlap";
            }
            for (size_t k = 0; k < hex.size() / 2; ++k) {
                const size_t at = start + k - lowest;
                ASSERT_LT(at, covered.size());
                covered[at] = 1;
                bytes[at] = static_cast<char>(std::stoul(hex.substr(2 * k, 2), nullptr, 16));
            }
            previousEnd = start + static_cast<uint32_t>(hex.size() / 2);
        }
        for (size_t at = 0; at < fill00.size(); ++at) {
            const bool given = fill00[at] == fillff[at];
            ASSERT_EQ(covered[at] != 0, given) << "address offset " << at;
            if (given) {
                ASSERT_EQ(bytes[at], fill00[at]) << "address offset " << at;
            }
        }
    }
}

TEST(CliInfo, FillOfAFailingFileShowsTheCellsBeforeTheError) {
    TempDir dir;
    const std::string path = dir.Write("bad.hex", ":020010000102EB\nXY\n:020000000102FB\n:00000001FF\n");
    const CliRun run = RunCli({"info", path, "--fill", "--json"});
    EXPECT_EQ(run.status, 1);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    // Both passes meet the error and say so, as the two passes of a run do.
    EXPECT_EQ(MessageLines(events), (std::vector<std::string>{"warning:データフォーマットが不正です。",
                                                              "warning:データフォーマットが不正です。"}));
    EXPECT_EQ(MessageCodes(events), (std::vector<std::string>{"file-format", "file-format"}));
    const std::vector<JsonValue> cells = EventsNamed(events, "cells");
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_EQ(cells[0].at("runs").size(), 1u);
    EXPECT_EQ(Integer(cells[0].at("runs").at(0).at(0)), 0x10);
    EXPECT_EQ(cells[0].at("runs").at(0).at(1).get<std::string>(), "0102");
    EXPECT_FALSE(ResultOk(events));
}

TEST(CliInfo, FillRefusesAnImageNoRunCouldHold) {
    // Data at 0x80000000: far beyond the 24-bit addresses of the boot loader.
    const CliRun run = RunCli({"info", Fixture("blink-s3-high.srec"), "--fill", "--json"});
    EXPECT_EQ(run.status, 1);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(Integer(ImageEvent(events).at("result")), 1);
    EXPECT_EQ(MessageLines(events),
              std::vector<std::string>{"warning:ファイルデータがデバイスのサイズを越えています。"});
    EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"file-too-large"});
    EXPECT_TRUE(EventsNamed(events, "cells").empty());
    EXPECT_FALSE(ResultOk(events));
}

TEST(CliInfo, FillOfAFileWithoutDataListsNothing) {
    TempDir dir;
    const CliRun run = RunCli({"info", dir.Write("end.hex", ":00000001FF\n"), "--fill", "--json"});
    EXPECT_EQ(run.status, 0);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(Integer(ImageEvent(events).at("size")), 0);
    EXPECT_TRUE(EventsNamed(events, "cells").empty());
}
