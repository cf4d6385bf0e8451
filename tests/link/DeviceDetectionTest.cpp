/*
 * Checks how BuildDeviceList turns the serial numbers of attached FTDI devices into board entries
 * followed by the COM ports, and how it warns through the sink about a board model found more than
 * once. A table of cases drives one parameterised test, with FtdiDevices standing for the fake
 * that supplies the devices on the platform. The fake is filled first, then the list is built and
 * compared together with the recorded messages. Two further tests use the injected statuses and
 * call log to pin down which indexes are asked.
 */
#include "link/DeviceDetection.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "programming/KnownBoards.h"
#include "tests/support/RecordingSink.h"
#ifdef _WIN32
// The devices of our ftd2xx.dll beside the test program.
#include "tests/support/ftdi-dll/FakeFtdiBoards.h"
using FtdiDevices = FakeFtdiBoards;
#else
// The devices of the D2XX layer's fake sysfs.
#include "tests/support/ftdi/Ftd2xxSeam.h"
#include "tests/support/ftdi/FtdiBoards.h"
using FtdiDevices = FtdiBoards;
#endif

// Readable failure output.
void PrintTo(const DeviceEntry& e, std::ostream* out) { *out << "{" << e.text << ", " << e.item << "}"; }

namespace {

std::vector<DeviceEntry> ComEntries() {
    std::vector<DeviceEntry> entries;
    for (int n = 1; n <= 255; ++n) entries.push_back({"COM" + std::to_string(n), 0});
    return entries;
}

// The whole text is compared, so the wording, the \r\n line ends and the icon must all stay in
// step with the code under test.
RecordedMessage Duplicates(const std::string& name) {
    return {"複数台の " + name +
                " が検出されました。正常にアクセスできない可能性があります。\r\n\r\n"
                "一度すべてを切り離した後、必要な一台のみを接続してください。",
            MessageIcon::Warning};
}

struct DetectionCase {
    const char* what;
    std::vector<std::string> serials;  // FTDI devices in index order
    // Sorted by item, not by device index.
    std::vector<DeviceEntry> boards;   // the entries before COM1
    std::vector<RecordedMessage> messages;
};

class DeviceDetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DeviceDetectionTest, ListsBoardsFoundOnceInRowOrderThenTheComPorts) {
    const DetectionCase& c = GetParam();
    FtdiDevices boards;
    // All devices share one description and none can be opened, so a board has to be recognised by
    // its serial number alone.
    for (const std::string& serial : c.serials) boards.AddUnopenable(serial, "FT232R USB UART");
    RecordingSink sink;

    std::vector<DeviceEntry> expected = c.boards;
    for (const DeviceEntry& com : ComEntries()) expected.push_back(com);
    // Comparing the full list also catches extra entries: two boards must give exactly 257.
    EXPECT_EQ(BuildDeviceList(KnownBoards(), sink), expected);
    EXPECT_EQ(sink.messages, c.messages);
}

// Serial numbers match whole and with case: one character more or less finds nothing. A model seen
// twice or more is left out and warned about once, so three mega128 give one message. By default
// only indexes 0 to 2 count.
const DetectionCase kCases[] = {
    {"no board", {}, {}, {}},
    {"one mega168", {"ZQKV0168"}, {{"ZQ-KV mega168", 2}}, {}},
    {"mega328 before mega88 in index order",
     {"ZQKV0328", "ZQKV0088"},
     {{"ZQ-KV mega88", 1}, {"ZQ-KV mega328", 3}},
     {}},
    {"three models backwards", {"ZQKV0128", "ZQKV0328", "ZQKV0168"},
     {{"ZQ-KV mega168", 2}, {"ZQ-KV mega328", 3}, {"ZQ-KV mega128", 4}}, {}},
    {"two mega88 and a mega328",
     {"ZQKV0088", "ZQKV0328", "ZQKV0088"},
     {{"ZQ-KV mega328", 3}},
     {Duplicates("ZQ-KV mega88")}},
    {"three mega128", {"ZQKV0128", "ZQKV0128", "ZQKV0128"}, {}, {Duplicates("ZQ-KV mega128")}},
    {"serial numbers of no board", {"A9XK3QZ1", "ZQKV00880", "ZQKV008"}, {}, {}},
    {"case counts", {"zqkv0088"}, {}, {}},
    {"a board at index 3 is never seen", {"A9XK3QZ1", "B7TR2", "C1", "ZQKV0128"}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Boards, DeviceDetectionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DetectionCase>& info) {
                             std::string name = info.param.what;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "one mega168" becomes "one_mega168". The names must stay unique
                             // after this replacement.
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(
                                                 static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

#ifndef _WIN32
// Statuses injected into the layer and its call log: the Linux layer's seam.
TEST(DeviceDetection, AFailingIndexIsSkippedAndOnlyThreeAreAsked) {
    FtdiBoards boards;
    for (const char* serial : {"ZQKV0088", "ZQKV0168", "ZQKV0328", "ZQKV0128"}) boards.AddUnopenable(serial, "P");
    RecordingSink sink;
    ftd2xx_test::RecordCalls(true);
    // Hits the first call, index 0, so the mega88 goes missing from the list.
    ftd2xx_test::FailNext("FT_ListDevices", FT_IO_ERROR);

    std::vector<DeviceEntry> entries = BuildDeviceList(KnownBoards(), sink);
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0], (DeviceEntry{"ZQ-KV mega168", 2}));
    EXPECT_EQ(entries[1], (DeviceEntry{"ZQ-KV mega328", 3}));
    EXPECT_EQ(entries[2], (DeviceEntry{"COM1", 0}));
    // The failed call uses up one of the three, so the mega128 at index 3 is not asked for in its
    // place.
    EXPECT_EQ(ftd2xx_test::Calls(), (std::vector<std::string>(3, "FT_ListDevices")));
    EXPECT_TRUE(sink.messages.empty());
}

TEST(DeviceDetection, AScanOfEveryDeviceSeesBoardsPastTheThirdAndStopsAfterTheLast) {
    FtdiBoards boards;
    for (const char* serial : {"ZQKV0168", "B7TR2", "C1", "ZQKV0128", "ZQKV0088", "ZQKV0088", "ZQKV0328"})
        boards.AddUnopenable(serial, "P");
    RecordingSink sink;
    ftd2xx_test::RecordCalls(true);
    // A failing index is skipped here too.
    ftd2xx_test::FailNext("FT_ListDevices", FT_IO_ERROR);

    // Index 0 fails and hides the mega168; indexes 4 and 5 are both mega88 and cancel out. That
    // leaves the mega128 from index 3 and the mega328 from index 6, listed by item as 3, then 4.
    std::vector<DeviceEntry> entries = BuildDeviceList(KnownBoards(), sink, DeviceScan::Every);
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0], (DeviceEntry{"ZQ-KV mega328", 3}));
    EXPECT_EQ(entries[1], (DeviceEntry{"ZQ-KV mega128", 4}));
    EXPECT_EQ(entries[2], (DeviceEntry{"COM1", 0}));
    EXPECT_EQ(sink.messages, std::vector<RecordedMessage>{Duplicates("ZQ-KV mega88")});
    ASSERT_EQ(sink.ids.size(), 1u);
    EXPECT_EQ(sink.ids[0].code, MessageCode::DuplicateBoard);
    // Seven devices and the index past them that finds none.
    EXPECT_EQ(ftd2xx_test::Calls(), (std::vector<std::string>(8, "FT_ListDevices")));
}
#endif

}  // namespace
