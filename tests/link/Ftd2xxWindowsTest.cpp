// The loader of ftd2xx.dll (link/ftd2xxWindows.cpp) with our fake library
// beside the test program: it binds every function, passes the arguments
// through as the library takes them, and the link reports what the library
// answers.
#include "link/ftd2xx.h"

#include <gtest/gtest.h>

#include "link/CommLink.h"
#include "link/DeviceDetection.h"
#include "programming/KnownBoards.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/ftdi-dll/FakeFtdiBoards.h"

namespace {

TEST(Ftd2xxLibrary, IsFoundBesideTheProgramWithEveryFunction) { EXPECT_TRUE(ftd2xx::LibraryPresent()); }

// The index goes as the first argument, the 64-byte buffer as the second.
TEST(Ftd2xxLibrary, ListsEachDeviceByIndexUntilTheLast) {
    FakeFtdiBoards boards;
    boards.AddUnopenable("ZQKV0328", "ZQ-KV mega328");
    boards.AddUnopenable("A9XK3QZ1", std::string(70, 'D'));
    const struct {
        uint32_t flags;
        std::vector<std::string> texts;
    } cases[] = {
        {FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER, {"ZQKV0328", "A9XK3QZ1"}},
        // Cut to 63 characters and the NUL.
        {FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION, {"ZQ-KV mega328", std::string(63, 'D')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        for (uintptr_t index = 0; index < 3; ++index) {
            char buffer[64];
            std::fill(std::begin(buffer), std::end(buffer), '#');
            const FT_STATUS status = FT_ListDevices(reinterpret_cast<void*>(index), buffer, c.flags);
            if (index < c.texts.size()) {
                ASSERT_EQ(status, FT_OK) << index;
                EXPECT_EQ(std::string(buffer), c.texts[index]);
            } else {
                EXPECT_EQ(status, FT_DEVICE_NOT_FOUND) << index;
            }
        }
    }
}

TEST(Ftd2xxLibrary, AScanOfEveryDeviceSeesBoardsPastTheThirdAndStopsAfterTheLast) {
    FakeFtdiBoards boards;
    for (const char* serial : {"ZQKV0168", "B7TR2", "C1", "ZQKV0128", "ZQKV0088", "ZQKV0088", "ZQKV0328"})
        boards.AddUnopenable(serial, "P");
    RecordingSink sink;
    const std::vector<DeviceEntry> entries = BuildDeviceList(KnownBoards(), sink, DeviceScan::Every);
    ASSERT_GE(entries.size(), 5u);
    EXPECT_EQ(entries[0], (DeviceEntry{"ZQ-KV mega168", 2}));
    EXPECT_EQ(entries[1], (DeviceEntry{"ZQ-KV mega328", 3}));
    EXPECT_EQ(entries[2], (DeviceEntry{"ZQ-KV mega128", 4}));
    EXPECT_EQ(entries[3], (DeviceEntry{"COM1", 0}));
    EXPECT_EQ(entries.size(), 3u + 255u);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("複数台の ZQ-KV mega88 が検出されました。"), std::string::npos);
}

// What the link says when the library does not open the board: one it does
// not know is not there, one whose port does not open is there but not
// recognised. Nothing is left open either way.
TEST(Ftd2xxLibrary, ABoardThatDoesNotOpenIsNotRecognised) {
    FakeFtdiBoards boards;
    boards.AddUnopenable("ZQKV0328", "ZQ-KV mega328");
    const struct {
        const char* description;
        std::string message;
    } cases[] = {
        {"ZQ-KV mega88", "デバイスが認識できません。\n\nZQ-KV mega88: デバイスが存在しません(取り外されましたか?)。"},
        {"ZQ-KV mega328", "デバイスが認識できません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        RecordingSink sink;
        CCommLink link{sink};
        EXPECT_EQ(link.OpenFtdi(c.description), 0);
        EXPECT_EQ(link.Kind(), LINK_NONE);
        EXPECT_EQ(link.DevicePath(), "");
        EXPECT_EQ(sink.messages, (std::vector<RecordedMessage>{{c.message, MessageIcon::Error}}));
    }
}

// A description is looked for with its first 62 characters: the board whose
// description those are is found (and then its port does not open).
TEST(Ftd2xxLibrary, ADescriptionCountsUpTo62Characters) {
    FakeFtdiBoards boards;
    const std::string name62(62, 'L');
    boards.AddUnopenable("LONG0001", name62);
    RecordingSink sink;
    CCommLink link{sink};
    EXPECT_EQ(link.OpenFtdi(name62 + "-and-more"), 0);
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{"デバイスが認識できません。"}) << "found, not opened";
}

}  // namespace
