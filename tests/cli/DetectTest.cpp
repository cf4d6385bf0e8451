#include <gtest/gtest.h>

#include "tests/cli/CliEvents.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TempDir.h"

// Boards come from this machine's sysfs, whatever it holds; the COM entries
// follow them and resolve through ./Kelvane.ini first.
TEST(CliDetect, ListsTheBoardsThenEveryComEntryWithTheDeviceItOpens) {
    TempDir dir;
    const std::string ini = "[Ports]\nCOM1=/dev/serial/by-id/usb-tavrin-test\nCOM200 = /dev/ttyTEST7\n";
    dir.Write("Kelvane.ini", ini);
    const CliRun run = RunCli({{"detect", "--json"}, dir.Path().string(), false});
    EXPECT_EQ(run.status, 0);
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_TRUE(ResultOk(events));

    const std::vector<JsonValue> entries = EventsNamed(events, "entry");
    ASSERT_GE(entries.size(), 255u);
    const size_t boards = entries.size() - 255;
    EXPECT_LE(boards, 4u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const JsonValue& e = entries[i];
        EXPECT_EQ(e["index"].Integer(), static_cast<int64_t>(i));
        const JsonValue& path = e["path"];
        EXPECT_TRUE(path.kind == JsonValue::Kind::Null ||
                    (path.kind == JsonValue::Kind::String && path.text.rfind("/", 0) == 0))
            << e["text"].text;
        if (i < boards) {
            EXPECT_GE(e["item"].Integer(), 1);
            EXPECT_LE(e["item"].Integer(), 4);
            if (i > 0) {
                EXPECT_GT(e["item"].Integer(), entries[i - 1]["item"].Integer());
            }
        } else {
            EXPECT_EQ(e["text"].text, "COM" + std::to_string(i - boards + 1));
            EXPECT_EQ(e["item"].Integer(), 0);
        }
    }
    EXPECT_EQ(entries[boards]["path"].text, "/dev/serial/by-id/usb-tavrin-test");
    EXPECT_EQ(entries[boards + 199]["path"].text, "/dev/ttyTEST7");
    EXPECT_EQ(TempDir::Read(dir.File("Kelvane.ini")), ini);
}

TEST(CliDetect, ShowsAPersonTheEntriesThatLeadToADevice) {
    TempDir dir;
    dir.Write("Kelvane.ini", "[Ports]\nCOM3=/dev/ttyTEST3\n");
    const CliRun json = RunCli({{"detect", "--json"}, dir.Path().string(), false});
    const CliRun human = RunCli({{"detect"}, dir.Path().string(), false});
    EXPECT_EQ(human.status, 0);

    std::string expected;
    for (const JsonValue& e : EventsNamed(JsonEvents(json.out), "entry")) {
        if (e["path"].kind != JsonValue::Kind::String) continue;
        std::string text = e["text"].text;
        text.resize(std::max<size_t>(text.size(), 16), ' ');
        expected += text + " " + e["path"].text + "\n";
    }
    EXPECT_NE(expected.find("COM3             /dev/ttyTEST3\n"), std::string::npos);
    EXPECT_EQ(human.out, expected);
}
