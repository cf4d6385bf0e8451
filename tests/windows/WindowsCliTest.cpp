// tavrin-cli.exe under Wine where a Windows program can go its own way: file
// names in Japanese, input it must refuse in the Linux program's words, and
// Ctrl-C in the middle of a run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/HexText.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/InterruptedFlash.h"
#include "tests/support/wine/WineCli.h"
#include "tests/windows/TwinRun.h"

TEST(WindowsCli, ProgramsAFileInAFolderNamedInJapanese) {
    // Named from the working folder, and by its whole Linux path, which Wine
    // finds on drive Z:; each on a fresh board.
    for (const bool whole : {false, true}) {
        BoardRun board("mega88");
        ComLease com;
        com.PointAt(board.board.PtyPath());
        std::filesystem::create_directory(board.dir.Path() / "ファームウェア");
        const std::string path = board.dir.Write("ファームウェア/テスト.hex", TempDir::Read(Fixture("blink.hex")));
        const std::string name = whole ? path : "ファームウェア/テスト.hex";
        SCOPED_TRACE(name);
        const CliRun run =
            RunWindowsCli({{"flash", name, "--port", com.Name(), "--erase", "page", "--json"}, board.dir.Path(), false});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<JsonValue> events = JsonEvents(run.out);
        EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"done"});
        EXPECT_TRUE(ResultOk(events));
        ExpectBlinkWrittenBelow(board, static_cast<uint32_t>(BlinkImage().size()));
    }
}

// Each refused both ways a person or a script reads it.
TEST(WindowsCli, RefusesBadInputInTheLinuxProgramsWords) {
    TempDir files;
    const struct {
        const char* what;
        std::string file;
        std::string samePort;
    } cases[] = {
        {"a file that is no firmware file", files.Write("junk.hex", "hello\n"), ""},
        // The mega88 has 8 KiB of Flash.
        {"data beyond the device", files.Write("beyond.hex", IntelHex({{0x0000, 0x0C}, {0x2000, 0x94}})), ""},
        // A COM number that names no port: no machine has 99 serial ports,
        // and the Wine prefix maps COM1 to COM8 and the machine's own ports.
        {"a COM number with no port", Fixture("blink.hex"), "COM99"},
    };
    for (const auto& c : cases) {
        for (const bool json : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (json ? ", --json" : ""));
            ExpectSameRun({"mega88", {}, {"flash", c.file, "--erase", "page"}, json, c.samePort});
        }
    }
}

// A board found by the serial number of its FTDI chip, through the chip
// maker's library: here our own ftd2xx.dll beside a copy of the program (the
// system looks in the program's folder first), serving the board over a COM
// port that leads to the virtual board.
TEST(WindowsCli, ProgramsABoardFoundThroughTheFtdiLibrary) {
    BoardRun board("mega328");
    ComLease com;
    com.PointAt(board.board.PtyPath());
    TempDir bin;
    std::filesystem::copy_file(WindowsCliPath(), bin.File("tavrin-cli.exe"));
    std::filesystem::copy_file(WindowsFakeFtd2xxPath(), bin.File("ftd2xx.dll"));
    const std::vector<std::string> boards = {"TAVRIN_FAKE_FTDI=ZQKV0328=ZQ-KV mega328=" + com.Name()};

    CliCall detect{{"detect", "--json"}, board.dir.Path(), false};
    detect.program = bin.File("tavrin-cli.exe");
    const std::vector<JsonValue> entries = JsonEvents(RunWindowsCli(detect, boards).out);
    ASSERT_FALSE(EventsNamed(entries, "entry").empty());
    EXPECT_EQ(EventsNamed(entries, "entry").at(0).at("text").get<std::string>(), "ZQ-KV mega328");

    CliCall flash{{"flash", Fixture("blink.hex"), "--port", "ZQ-KV mega328", "--erase", "page", "--json"},
                  board.dir.Path(), false};
    flash.program = bin.File("tavrin-cli.exe");
    const CliRun run = RunWindowsCli(flash, boards);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"done"});
    EXPECT_TRUE(ResultOk(events));
    ExpectBlinkWrittenBelow(board, static_cast<uint32_t>(BlinkImage().size()));
}

TEST(WindowsCli, CtrlCFinishesThePageInFlightAndLeavesTheBoardReady) {
    BoardRun board = InterruptedFlashBoard();
    ComLease com;
    com.PointAt(board.board.PtyPath());
    // Wine hands the program's process SIGINT as the console's Ctrl-C event.
    const CliRun run = RunWindowsCli(InterruptedFlashCall(board, com.Name()));
    ExpectInterruptedBetweenPages(run, board);
}
