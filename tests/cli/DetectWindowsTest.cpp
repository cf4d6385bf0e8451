// `detect` of tavrin-cli.exe: this build's program, with no ftd2xx.dll
// beside it (a machine without the driver package), and a copy of it with
// our fake library beside it, as the driver package's would be found.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempDir.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"
#include "tests/support/ftdi-dll/FakeFtdiBoards.h"

namespace {

const std::string kNoLibraryNote =
    "tavrin-cli: boards are found by serial number only with the FTDI D2XX driver installed (ftd2xx.dll); "
    "the COM entries work without it\n";

const std::string kDuplicateMega328 =
    "複数台の ZQ-KV mega328 が検出されました。正常にアクセスできない可能性があります。\r\n\r\n"
    "一度すべてを切り離した後、必要な一台のみを接続してください。";

// The text of each entry, in order.
std::vector<std::string> EntryTexts(const std::vector<JsonValue>& events) {
    std::vector<std::string> texts;
    for (const JsonValue& entry : EventsNamed(events, "entry")) texts.push_back(entry.at("text").get<std::string>());
    return texts;
}

// `boards`, then COM1 to COM255.
std::vector<std::string> ListOf(std::vector<std::string> boards) {
    for (int n = 1; n <= 255; ++n) boards.push_back("COM" + std::to_string(n));
    return boards;
}

// What our library would serve if the program found it: the variable alone
// finds nothing, and the program says once why no board is listed.
TEST(CliDetectWithoutD2xx, ListsTheComEntriesAndSaysOnceWhyNoBoardIsFound) {
    FakeFtdiBoards boards;
    boards.AddUnopenable("ZQKV0328", "ZQ-KV mega328");

    // A person reads the entries that lead to a port of this machine, and
    // the note once.
    const CliRun human = RunCli({"detect"});
    EXPECT_EQ(human.status, 0);
    EXPECT_EQ(human.err, kNoLibraryNote);

    const CliRun json = RunCli({"detect", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, "") << "a script reads no note";
    const std::vector<JsonValue> events = JsonEvents(json.out);
    EXPECT_EQ(EntryTexts(events), ListOf({}));
    for (const JsonValue& entry : EventsNamed(events, "entry")) EXPECT_EQ(Integer(entry.at("item")), 0);
    EXPECT_TRUE(ResultOk(events));
}

class CliDetectWithD2xx : public ::testing::Test {
protected:
    // A copy of the program with our ftd2xx.dll beside it.
    CliDetectWithD2xx() {
        namespace fs = std::filesystem;
        fs::copy_file(TAVRIN_CLI_PATH, dir.File("tavrin-cli.exe"));
        fs::copy_file(TAVRIN_FAKE_FTD2XX, dir.File("ftd2xx.dll"));
    }

    CliRun Detect(std::vector<std::string> args) {
        CliCall call{std::move(args), "", false};
        call.program = dir.File("tavrin-cli.exe");
        return RunCli(call);
    }

    TempDir dir;
    FakeFtdiBoards boards;
};

TEST_F(CliDetectWithD2xx, ListsTheBoardItsLibraryFindsWithoutTheNote) {
    boards.AddUnopenable("A9XK3QZ1", "FT232R USB UART");
    boards.AddUnopenable("ZQKV0328", "ZQ-KV mega328");

    const CliRun json = Detect({"detect", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, "");
    const std::vector<JsonValue> events = JsonEvents(json.out);
    EXPECT_EQ(EntryTexts(events), ListOf({"ZQ-KV mega328"}));
    EXPECT_EQ(Integer(EventsNamed(events, "entry").at(0).at("item")), 3);
    EXPECT_TRUE(MessageLines(events).empty());

    const CliRun human = Detect({"detect"});
    EXPECT_EQ(human.status, 0);
    EXPECT_EQ(human.err, "") << "no note";
}

// Two boards of one model share their serial number: they are told apart by
// nothing, so neither is listed and the user is told why.
TEST_F(CliDetectWithD2xx, TwoBoardsWithOneSerialNumberAreWarnedAboutAndNotListed) {
    boards.AddUnopenable("ZQKV0328", "ZQ-KV mega328");
    boards.AddUnopenable("ZQKV0328", "ZQ-KV mega328");

    const CliRun json = Detect({"detect", "--json"});
    EXPECT_EQ(json.status, 0);
    const std::vector<JsonValue> events = JsonEvents(json.out);
    EXPECT_EQ(MessageLines(events), std::vector<std::string>{"warning:" + kDuplicateMega328});
    EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"duplicate-board"});
    EXPECT_EQ(EntryTexts(events), ListOf({}));

    const CliRun human = Detect({"detect"});
    EXPECT_EQ(human.status, 0);
    EXPECT_NE(human.err.find(kDuplicateMega328.substr(0, kDuplicateMega328.find("\r\n"))), std::string::npos)
        << human.err;
}

}  // namespace
