#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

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
        EXPECT_EQ(Integer(e.at("index")), static_cast<int64_t>(i));
        const JsonValue& path = e.at("path");
        EXPECT_TRUE(path.is_null() ||
                    (path.is_string() && path.get<std::string>().rfind("/", 0) == 0))
            << e.at("text").get<std::string>();
        if (i < boards) {
            EXPECT_GE(Integer(e.at("item")), 1);
            EXPECT_LE(Integer(e.at("item")), 4);
            if (i > 0) {
                EXPECT_GT(Integer(e.at("item")), Integer(entries[i - 1].at("item")));
            }
        } else {
            EXPECT_EQ(e.at("text").get<std::string>(), "COM" + std::to_string(i - boards + 1));
            EXPECT_EQ(Integer(e.at("item")), 0);
        }
    }
    EXPECT_EQ(entries[boards].at("path").get<std::string>(), "/dev/serial/by-id/usb-tavrin-test");
    EXPECT_EQ(entries[boards + 199].at("path").get<std::string>(), "/dev/ttyTEST7");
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
        if (!e.at("path").is_string()) continue;
        std::string text = e.at("text").get<std::string>();
        text.resize(std::max<size_t>(text.size(), 16), ' ');
        expected += text + " " + e.at("path").get<std::string>() + "\n";
    }
    EXPECT_NE(expected.find("COM3             /dev/ttyTEST3\n"), std::string::npos);
    EXPECT_EQ(human.out, expected);
}

// A Kelvane.ini that came with a project holds what it likes: a path that
// would set the terminal's title and clear it is shown escaped to a person
// (and as a JSON string, whole, to a script); a path that holds a NUL leads
// to no device, where cut at the NUL it would lead to the one its start names.
TEST(CliDetect, TextsFromTheSettingsFileReachAPersonEscaped) {
    TempDir dir;
    const std::string hostile = "/dev/\x1B]0;owned\x07tty\x1B[2J\xC2\x9B" "2J";
    dir.Write("Kelvane.ini", "[Ports]\nCOM1=" + hostile + "\nCOM2=/dev/null" + std::string(1, '\0') + "junk\n");
    const CliRun json = RunCli({{"detect", "--json"}, dir.Path().string(), false});
    const CliRun human = RunCli({{"detect"}, dir.Path().string(), false});
    EXPECT_EQ(human.status, 0);
    EXPECT_NE(human.out.find("COM1             /dev/\\x1B]0;owned\\x07tty\\x1B[2J\\xC2\\x9B2J\n"), std::string::npos)
        << human.out;
    EXPECT_EQ(human.out.find("COM2 "), std::string::npos) << human.out;
    for (const std::string* out : {&json.out, &human.out}) {
        for (const char control : {'\x1B', '\x07', '\0', '\x9B'}) EXPECT_EQ(out->find(control), std::string::npos);
    }

    std::vector<JsonValue> com;
    for (const JsonValue& e : EventsNamed(JsonEvents(json.out), "entry"))
        if (Integer(e.at("item")) == 0) com.push_back(e);
    ASSERT_GE(com.size(), 2u);
    EXPECT_EQ(com[0].at("path").get<std::string>(), hostile);
    EXPECT_TRUE(com[1].at("path").is_null());
}
