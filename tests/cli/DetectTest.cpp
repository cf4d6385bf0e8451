// `detect`: the boards found, then COM1 to COM255, each with the device it
// would open and what sysfs tells about that device. The listing is checked
// in this process on a fake machine, whose boards the D2XX layer finds in a
// fake sysfs; the program itself always reads the machine's own, so run as a
// process it is checked only for what every machine gives alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/Commands.h"
#include "cli/HumanOutput.h"
#include "cli/JsonOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"
#include "tests/support/ftdi/FtdiBoards.h"
#include "tests/support/platform/PtyPair.h"

namespace {

// A machine of fake sysfs and /dev trees: a mega328 board on ttyUSB0, a
// USB serial adapter that is no board on ttyUSB1, reached through its by-id
// link, and a mega88 board on ttyUSB2. Every port is a pty.
class DetectMachine : public ::testing::Test {
protected:
    DetectMachine() {
        namespace fs = std::filesystem;
        fs::create_directories(dev / "serial/by-id");
        // DEVNAME of a pty is "pts/N" below the device root.
        fs::create_directory_symlink("/dev/pts", dev / "pts");
        fs::create_symlink(adapter.SlavePath(), dev / "serial/by-id" / kById);
        boards.AddOther({.tty = "ttyUSB1",
                         .devName = adapter.SlaveDevName(),
                         .driver = "cp210x",
                         .idVendor = "10c4",
                         .serial = "A9",
                         .product = "CP2102 USB to UART"});
        WriteIni("[Ports]\nCOM1=" + ById() + "\nCOM2=" + adapter.SlavePath() + "\nCOM3=" + dir.File("no-such-tty") +
                 "\nCOM200 = " + mega88.SlavePath() + "\n");
    }

    void WriteIni(const std::string& text) { ini = dir.Write("Kelvane.ini", text); }
    std::string ById() const { return (dev / "serial/by-id" / kById).string(); }
    // Where the D2XX layer finds a board: the device root and its DEVNAME.
    std::string BoardPath(const PtyPair& board) const { return (dev / board.SlaveDevName()).string(); }

    // What `detect` writes to standard output through `Output`.
    template <class Output, class... Extra>
    std::string Detect(Extra... extra) {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        {
            Output output(out, extra...);
            CCliHost host(output);
            host.m_strIniPath = ini;
            RunDetect(host, output);
            output.Result({true, std::nullopt});
        }
        std::fclose(out);
        std::string written(text, size);
        std::free(text);
        return written;
    }

    static constexpr const char* kById = "usb-Silicon_Labs_CP2102_USB_to_UART_A9-if00-port0";
    TempDir dir;
    const std::filesystem::path dev = dir.Path() / "dev";
    FtdiBoards boards{dev.string()};
    PtyPair& mega328 = boards.Add("ZQKV0328", "ZQ-KV mega328", 0);
    PtyPair adapter;
    PtyPair& mega88 = boards.Add("ZQKV0088", "ZQ-KV mega88", 2);
    std::string ini;
};

std::string TextOrNull(const JsonValue& v) { return v.is_string() ? v.get<std::string>() : "null"; }

// Every entry carries its place in the list; COM1 to COM255 follow the boards.
void ExpectComEntriesAfter(const std::vector<JsonValue>& entries, size_t boards) {
    ASSERT_EQ(entries.size(), boards + 255);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(Integer(entries[i].at("index")), static_cast<int64_t>(i));
        if (i < boards) continue;
        EXPECT_EQ(entries[i].at("text").get<std::string>(), "COM" + std::to_string(i - boards + 1));
        EXPECT_EQ(Integer(entries[i].at("item")), 0);
    }
}

}  // namespace

// The boards come in the order of the device table (the mega88 first, though
// its port comes later), each with the item its row gives; then every COM
// entry, with the device it leads to as the settings file maps it.
TEST_F(DetectMachine, ListsTheBoardsThenEveryComEntryWithTheDeviceAndItsIdentity) {
    const std::vector<JsonValue> events = JsonEvents(Detect<JsonOutput>());
    EXPECT_TRUE(MessageLines(events).empty());
    const std::vector<JsonValue> entries = EventsNamed(events, "entry");
    ExpectComEntriesAfter(entries, 2);
    ASSERT_EQ(entries.size(), 2u + 255u);
    EXPECT_EQ(Integer(entries[0].at("item")), 1);
    EXPECT_EQ(Integer(entries[1].at("item")), 3);

    const struct {
        size_t index;
        std::vector<std::string> fields;  // text, path, device, by_id, usb_id, product, serial
    } cases[] = {
        {0, {"ZQ-KV mega88", BoardPath(mega88), mega88.SlavePath(), "null", "0403:6001", "ZQ-KV mega88", "ZQKV0088"}},
        {1, {"ZQ-KV mega328", BoardPath(mega328), mega328.SlavePath(), "null", "0403:6001", "ZQ-KV mega328",
             "ZQKV0328"}},
        {2, {"COM1", ById(), adapter.SlavePath(), kById, "10c4:6001", "CP2102 USB to UART", "A9"}},
        {3, {"COM2", adapter.SlavePath(), adapter.SlavePath(), kById, "10c4:6001", "CP2102 USB to UART", "A9"}},
        {4, {"COM3", dir.File("no-such-tty"), "null", "null", "null", "null", "null"}},
        {5, {"COM4", "null", "null", "null", "null", "null", "null"}},
        {201, {"COM200", mega88.SlavePath(), mega88.SlavePath(), "null", "0403:6001", "ZQ-KV mega88", "ZQKV0088"}},
        {256, {"COM255", "null", "null", "null", "null", "null", "null"}},
    };
    for (const auto& c : cases) {
        const JsonValue& e = entries[c.index];
        SCOPED_TRACE(e.at("text").get<std::string>());
        EXPECT_EQ((std::vector<std::string>{TextOrNull(e.at("text")), TextOrNull(e.at("path")),
                                            TextOrNull(e.at("device")), TextOrNull(e.at("by_id")),
                                            TextOrNull(e.at("usb_id")), TextOrNull(e.at("product")),
                                            TextOrNull(e.at("serial"))}),
                  c.fields);
    }
}

// A person reads only the entries that lead to a device: the entry's text in
// 16 columns, the path, and in brackets what the path does not already say.
TEST_F(DetectMachine, APersonReadsEachEntryThatLeadsToADeviceOnALine) {
    const std::string mega88Id = "USB 0403:6001, ZQ-KV mega88, S/N ZQKV0088";
    const std::string mega328Id = "USB 0403:6001, ZQ-KV mega328, S/N ZQKV0328";
    const std::string adapterId = "USB 10c4:6001, CP2102 USB to UART, S/N A9";
    EXPECT_EQ(Detect<HumanOutput>(stderr),
              "ZQ-KV mega88     " + BoardPath(mega88) + " (" + mega88.SlavePath() + ", " + mega88Id + ")\n" +
              "ZQ-KV mega328    " + BoardPath(mega328) + " (" + mega328.SlavePath() + ", " + mega328Id + ")\n" +
              "COM1             " + ById() + " (" + adapter.SlavePath() + ", " + adapterId + ")\n" +
              "COM2             " + adapter.SlavePath() + " (" + kById + ", " + adapterId + ")\n" +
              "COM3             " + dir.File("no-such-tty") + "\n" +
              "COM200           " + mega88.SlavePath() + " (" + mega88Id + ")\n");
}

// A Kelvane.ini that came with a project holds what it likes, and a USB
// device names itself: a path or a product name that would set the
// terminal's title and clear it is shown escaped to a person (and as a JSON
// string, whole, to a script); a path that holds a NUL leads to no device,
// where cut at the NUL it would lead to the one its start names.
TEST_F(DetectMachine, TextsFromOutsideReachAPersonEscaped) {
    const std::string hostile = "/dev/\x1B]0;owned\x07tty\x1B[2J\xC2\x9B" "2J";
    const std::string product = "UART\x1B[2J\xC2\x9B" "2J";
    PtyPair named;
    boards.AddOther({.tty = "ttyUSB3",
                     .devName = named.SlaveDevName(),
                     .driver = "cp210x",
                     .idVendor = "10c4",
                     .product = product});
    WriteIni("[Ports]\nCOM1=" + hostile + "\nCOM2=/dev/null" + std::string(1, '\0') + "junk\nCOM3=" +
             named.SlavePath() + "\n");
    const std::string json = Detect<JsonOutput>();
    const std::string human = Detect<HumanOutput>(stderr);
    EXPECT_NE(human.find("COM1             /dev/\\x1B]0;owned\\x07tty\\x1B[2J\\xC2\\x9B2J\n"), std::string::npos)
        << human;
    EXPECT_EQ(human.find("COM2 "), std::string::npos) << human;
    EXPECT_NE(human.find("COM3             " + named.SlavePath() + " (USB 10c4:6001, UART\\x1B[2J\\xC2\\x9B2J)\n"),
              std::string::npos)
        << human;
    for (const std::string* out : {&json, &human}) {
        for (const char control : {'\x1B', '\x07', '\0', '\x9B'}) EXPECT_EQ(out->find(control), std::string::npos);
    }

    const std::vector<JsonValue> entries = EventsNamed(JsonEvents(json), "entry");
    ASSERT_EQ(entries.size(), 2u + 255u);
    EXPECT_EQ(entries[2].at("path").get<std::string>(), hostile);
    EXPECT_TRUE(entries[3].at("path").is_null());
    EXPECT_EQ(entries[4].at("product").get<std::string>(), product);
}

// The program reads the COM names from Kelvane.ini in its working folder,
// writes nothing to it, and shows the entries to a person as to a script.
// Whatever boards this machine has come first and are not looked at here.
TEST(CliDetect, TheProgramReadsTheComEntriesFromItsWorkingFolder) {
    TempDir dir;
    const std::string ini = "[Ports]\nCOM1=/dev/serial/by-id/usb-tavrin-test\nCOM200 = /dev/ttyTEST7\n";
    dir.Write("Kelvane.ini", ini);
    const CliRun json = RunCli({{"detect", "--json"}, dir.Path().string(), false});
    const CliRun human = RunCli({{"detect"}, dir.Path().string(), false});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(human.status, 0) << human.err;
    const std::vector<JsonValue> events = JsonEvents(json.out);
    EXPECT_TRUE(ResultOk(events));

    const std::vector<JsonValue> entries = EventsNamed(events, "entry");
    ASSERT_GE(entries.size(), 255u);
    const size_t boards = entries.size() - 255;
    ExpectComEntriesAfter(entries, boards);
    // The other COM entries lead to this machine's UARTs, if it has any.
    EXPECT_EQ(TextOrNull(entries[boards].at("path")), "/dev/serial/by-id/usb-tavrin-test");
    EXPECT_EQ(TextOrNull(entries[boards + 199].at("path")), "/dev/ttyTEST7");
    for (const char* line :
         {"COM1             /dev/serial/by-id/usb-tavrin-test\n", "COM200           /dev/ttyTEST7\n"})
        EXPECT_NE(human.out.find(line), std::string::npos) << human.out;
    EXPECT_EQ(TempDir::Read(dir.File("Kelvane.ini")), ini);
}
