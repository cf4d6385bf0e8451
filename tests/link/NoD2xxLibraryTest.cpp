// A Windows machine without the chip maker's ftd2xx.dll (no driver package):
// the program runs, no board is found, only the COM entries are listed, and
// a board's entry does not open. No ftd2xx.dll is beside this test program.
#include "link/ftd2xx.h"

#include <gtest/gtest.h>

#include "link/CommLink.h"
#include "link/DeviceDetection.h"
#include "programming/KnownBoards.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/ftdi-dll/FakeFtdiBoards.h"

namespace {

class NoD2xxLibrary : public ::testing::Test {
protected:
    // What our fake library would serve if it were there: the variable
    // alone finds nothing.
    NoD2xxLibrary() { boards.AddUnopenable("ZQKV0328", "ZQ-KV mega328"); }

    FakeFtdiBoards boards;
    RecordingSink sink;
};

TEST_F(NoD2xxLibrary, ListsOnlyTheComEntriesWithoutAMessage) {
    EXPECT_FALSE(ftd2xx::LibraryPresent());
    for (const DeviceScan scan : {DeviceScan::FirstThree, DeviceScan::Every}) {
        const std::vector<DeviceEntry> entries = BuildDeviceList(KnownBoards(), sink, scan);
        ASSERT_EQ(entries.size(), 255u);
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i], (DeviceEntry{"COM" + std::to_string(i + 1), 0}));
    }
    EXPECT_TRUE(sink.messages.empty());
}

// Every call answers as on a machine without boards.
TEST_F(NoD2xxLibrary, EveryCallFindsNoDevice) {
    char buffer[64] = {};
    EXPECT_EQ(FT_ListDevices(nullptr, buffer, FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER), FT_DEVICE_NOT_FOUND);
    FT_HANDLE handle = &buffer;
    char description[] = "ZQ-KV mega328";
    EXPECT_EQ(FT_OpenEx(description, FT_OPEN_BY_DESCRIPTION, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, static_cast<FT_HANDLE>(&buffer)) << "no handle written";
    uint32_t count = 7;
    EXPECT_EQ(FT_GetQueueStatus(handle, &count), FT_INVALID_HANDLE);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
}

TEST_F(NoD2xxLibrary, ABoardEntryIsNotThere) {
    CCommLink link{sink};
    EXPECT_EQ(link.OpenFtdi("ZQ-KV mega328"), 0);
    EXPECT_EQ(link.Kind(), LINK_NONE);
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{
                                "デバイスが認識できません。\n\nZQ-KV mega328: デバイスが存在しません(取り外されましたか?)。"});
}

}  // namespace
