#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/support/HexText.h"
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
    const char* reason;  // in the result, where no message tells why; null: none
};

const BadFile kBadFiles[] = {
    {"Missing", nullptr, "none", 0, 0, 0, 0, {"warning:ファイルを開くことができません。"}, nullptr},
    {"UnknownFirstLine", "hello\n:00000001FF\n", "none", 0, 0, 0, 0, {}, "unknown-format"},
    {"Empty", "", "none", 0, 0, 0, 0, {}, "unknown-format"},
    {"ChecksumError", ":0200000001020B\n:00000001FF\n", "ihex", 0, 2, 0, 1, {"warning:チェックサムエラー"}, nullptr},
    {"NoEndRecord", ":020000000102FB\n", "ihex", 0, 2, 0, 1, {}, "no-end-record"},
    {"SRecordWithoutEnd", "S1050010AABB85\n", "srec", 0, 0x12, 0x10, 0x11, {}, "no-end-record"},
    {"AddressDataText", "3E:A5\n", "addrdata", 1, 0x3F, 0x3E, 0x3E, {}, nullptr},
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
    const JsonValue result = ResultEvent(events);
    EXPECT_EQ(result.contains("reason"), file.reason != nullptr);
    if (file.reason) {
        EXPECT_EQ(result.at("reason").get<std::string>(), file.reason);
    }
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

namespace {

// Data that run past 0xFFFFFFFF wrap to low addresses: the measuring pass
// cannot tell (its values may even look plain), the filling pass of every
// run refuses the byte at 0xFFFFFFFF, beyond any image. info reads the file
// a second time as a run does and fails as the run would.
struct TopCase {
    const char* name;
    const char* text;
    uint32_t size, lowest, highest;  // as the measuring pass leaves them
    std::vector<std::string> codes;  // the second pass's message; none: the file reads
};

const TopCase kTopCases[] = {
    {"IntelHexRunningOverTheTop", ":02000004FFFFFC\n:02FFFF00AABB9B\n:00000001FF\n", 1, 0xFFFFFFFF, 0,
     {"file-too-large"}},
    // The wrapped byte lands among the low data: the values look plain.
    {"IntelHexOverTheTopBesideLowData", ":0100000012ED\n:02000004FFFFFC\n:02FFFF00AABB9B\n:00000001FF\n", 1, 0, 0,
     {"file-too-large"}},
    // One past the byte at the top is 2^32: the size wraps to 0.
    {"IntelHexByteAtTheTop", ":02000004FFFFFC\n:01FFFF00AA57\n:00000001FF\n", 0, 0xFFFFFFFF, 0xFFFFFFFF,
     {"file-too-large"}},
    {"SRecordOverTheTop", "S307FFFFFFFFAABB97\nS70500000000FA\n", 1, 0xFFFFFFFF, 0, {"file-too-large"}},
    // The address:data reader words a store beyond the image as a format error.
    {"AddressDataAtTheTop", "FFFFFFFF:12\n", 0, 0xFFFFFFFF, 0xFFFFFFFF, {"file-format"}},
    // High, far past what the wire carries, but below the top: it reads.
    {"IntelHexBelowTheTop", ":02000004FFFFFC\n:01FF0000AA56\n:00000001FF\n", 0xFFFFFF01, 0xFFFFFF00, 0xFFFFFF00, {}},
};

void PrintTo(const TopCase& c, std::ostream* os) { *os << c.name; }

class CliInfoAtTheTop : public ::testing::TestWithParam<TopCase> {};

}  // namespace

TEST_P(CliInfoAtTheTop, FailsWhereDataRunPastTheAddressSpace) {
    const TopCase& c = GetParam();
    TempDir dir;
    const CliRun run = RunCli({"info", dir.Write("file", c.text), "--json"});
    const std::vector<JsonValue> events = JsonEvents(run.out);
    const JsonValue image = ImageEvent(events);
    EXPECT_EQ(Integer(image.at("result")), 1);
    EXPECT_EQ(Integer(image.at("size")), c.size);
    EXPECT_EQ(Integer(image.at("lowest")), c.lowest);
    EXPECT_EQ(Integer(image.at("highest")), c.highest);
    EXPECT_EQ(MessageCodes(events), c.codes);
    EXPECT_EQ(ResultOk(events), c.codes.empty());
    EXPECT_EQ(run.status, c.codes.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Files, CliInfoAtTheTop, ::testing::ValuesIn(kTopCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Linux alone: Windows names hold no control characters, and it has neither
// signals nor address-space limits.
TEST(CliInfo, APersonReadsWhyAFileGaveNothingWithTheNameShownSafely) {
    TempDir dir;
    // A name that would set the terminal's title and clear it.
    const std::string name = "fw\x1B]0;owned\x07\x1B[2J.hex";
    const std::string path = dir.Write(name, ":020000000102FB\n");
    const CliRun run = RunCli({"info", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tavrin-cli: " + dir.File("fw\\x1B]0;owned\\x07\\x1B[2J.hex") +
                           ": the file ends without its end record\n");
}

namespace {

// A file of 1 GiB that holds almost nothing (a hole): one data record, then
// a single line of NULs that the reader must read to its end before it can
// tell that it is no record. A pass over it takes about a second.
std::string HugeFile(const TempDir& dir) {
    const std::string path = dir.Write("huge.hex", ":0100000012ED\n");
    std::filesystem::resize_file(path, uint64_t{1} << 30);
    return path;
}

// `count` bytes from address 0, 16 to a record.
std::string ContiguousHex(uint32_t count) {
    std::string text;
    for (uint32_t at = 0; at < count; at += 16) {
        if (at % 0x10000 == 0) text += HexRecord(4, 0, {static_cast<uint8_t>(at >> 24), static_cast<uint8_t>(at >> 16)});
        std::vector<uint8_t> data(16);
        for (uint32_t k = 0; k < 16; ++k) data[k] = static_cast<uint8_t>((at + k) * 7);
        text += HexRecord(0, static_cast<uint16_t>(at), data);
    }
    return text + HexRecord(1, 0, {});
}

// Readable once the file is read (IN_ACCESS), to send the signal then.
struct ReadWatch {
    int fd;
    explicit ReadWatch(const std::string& path) : fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        EXPECT_GE(::inotify_add_watch(fd, path.c_str(), IN_ACCESS), 0);
    }
    ~ReadWatch() { ::close(fd); }
};

}  // namespace

// The readers look for no stop request, yet the first signal ends info at
// once: in the measuring pass, or in the second pass after the measuring
// pass has told its error (without that, info would read the file to its
// end and report the format error of its last line).
TEST(CliInfo, TheFirstStopSignalEndsItWhileItReads) {
    TempDir dir;
    const std::string path = HugeFile(dir);
    const struct {
        const char* when;
        bool duringFirstRead;
        std::vector<std::string> args;
        std::vector<std::string> codes;
    } cases[] = {
        {"measuring", true, {"info", path, "--json"}, {}},
        {"filling for --fill", false, {"info", path, "--fill", "--json"}, {"file-format"}},
    };
    for (const auto& c : cases) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.when) + ", signal " + std::to_string(signal));
            ReadWatch watch(path);
            CliCall call{c.args, "", false};
            call.signal = signal;
            if (c.duringFirstRead) call.signalWhenReadable = watch.fd;
            else call.signalAfter = "\"event\":\"image\"";
            const CliRun run = RunCli(call);
            EXPECT_EQ(run.status, 1);
            const std::vector<JsonValue> events = JsonEvents(run.out);
            EXPECT_EQ(MessageCodes(events), c.codes);
            EXPECT_EQ(EventsNamed(events, "image").size(), c.duringFirstRead ? 0u : 1u);
            EXPECT_TRUE(EventsNamed(events, "cells").empty());
            const JsonValue result = ResultEvent(events);
            ASSERT_TRUE(result.is_object());
            EXPECT_FALSE(result.at("ok").get<bool>());
            EXPECT_EQ(result.value("reason", ""), "interrupted");
        }
    }
}

// Under a limit of the address space (as `ulimit -v` sets), --fill either
// lists the bytes or fails with its reason; it never aborts. The image of a
// file that spans 16 MiB takes 32 MiB; the bytes of 4 MiB, listed, would take
// far more if the list were built before it is written.
TEST(CliInfo, FillUnderAMemoryLimitFailsWithAReasonNotAnAbort) {
    TempDir dir;
    const std::string spanning = dir.Write("span.hex", ":0100000012ED\n:0200000400FFFB\n:01FFFF0034CD\n:00000001FF\n");
    constexpr uint32_t kLargeBytes = 4u << 20;
    const std::string large = dir.Write("large.hex", ContiguousHex(kLargeBytes));
    const struct {
        const char* name;
        std::string file;
        int megabytes;  // the limit
        bool listed;
    } cases[] = {
        {"an image that does not fit", spanning, 24, false},
        {"an image that fits", spanning, 64, true},
        {"4 MiB of bytes listed", large, 48, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> limit = {"prlimit", "--as=" + std::to_string(c.megabytes << 20)};
        CliCall probe{{"--version"}, "", false};
        probe.runThrough = limit;
        if (RunCli(probe).status != 0) GTEST_SKIP() << "this build does not start in " << c.megabytes << " MiB";

        for (const bool json : {true, false}) {
            CliCall call{{"info", c.file, "--fill"}, "", false};
            if (json) call.args.push_back("--json");
            call.runThrough = limit;
            const CliRun run = RunCli(call);
            EXPECT_EQ(run.status, c.listed ? 0 : 1) << run.err;
            if (!json) {
                EXPECT_EQ(run.err, c.listed ? "" : "tavrin-cli: " + c.file + ": not enough memory\n");
                continue;
            }
            const std::vector<JsonValue> events = JsonEvents(run.out);
            EXPECT_TRUE(MessageCodes(events).empty());
            const std::vector<JsonValue> cells = EventsNamed(events, "cells");
            ASSERT_EQ(cells.size(), c.listed ? 1u : 0u);
            if (c.listed) {
                size_t listed = 0;
                for (const JsonValue& cellRun : cells[0].at("runs")) listed += cellRun.at(1).get<std::string>().size() / 2;
                EXPECT_EQ(listed, c.file == large ? kLargeBytes : 2u);
            } else {
                EXPECT_EQ(ResultEvent(events).value("reason", ""), "out-of-memory");
            }
        }
    }
}
#endif
