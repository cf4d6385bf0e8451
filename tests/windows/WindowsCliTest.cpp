// tavrin-cli.exe under Wine where a Windows program can go its own way: file
// names in Japanese, input it must refuse in the Linux program's words, and
// Ctrl-C in the middle of a run.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/HexText.h"
#include "tests/support/SameMemory.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/wine/WineCli.h"
#include "tests/windows/TwinRun.h"

namespace {

std::vector<uint8_t> FileImage() {
    const std::string bytes = TempDir::Read(Fixture("blink.hex.fillff.bin"));
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(WindowsCli, ProgramsAFileInAFolderNamedInJapanese) {
    BoardRun board("mega88");
    ComLease com;
    com.PointAt(board.board.PtyPath());
    std::filesystem::create_directory(board.dir.Path() / "ファームウェア");
    const std::string file = board.dir.Write("ファームウェア/テスト.hex", TempDir::Read(Fixture("blink.hex")));
    // Named from the working folder, and by its whole Linux path, which Wine
    // finds on drive Z:.
    for (const std::string& name : {std::string("ファームウェア/テスト.hex"), file}) {
        SCOPED_TRACE(name);
        const CliRun run =
            RunWindowsCli({{"flash", name, "--port", com.Name(), "--erase", "page", "--json"}, board.dir.Path(), false});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<JsonValue> events = JsonEvents(run.out);
        EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"done"});
        EXPECT_TRUE(ResultOk(events));
        std::vector<uint8_t> flash = board.board.Flash();
        flash.resize(FileImage().size());
        EXPECT_TRUE(SameMemory(flash, FileImage()));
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

TEST(WindowsCli, CtrlCFinishesThePageInFlightAndLeavesTheBoardReady) {
    BoardRun board("mega328", {"--line-rate"});
    ComLease com;
    com.PointAt(board.board.PtyPath());
    CliCall call{{"flash", Fixture("blink.hex"), "--port", com.Name(), "--erase", "page", "--json"},
                 board.dir.Path(), false};
    // Wine hands SIGINT to the program as the console's Ctrl-C event.
    call.signal = SIGINT;
    call.signalAfter = "\"event\":\"progress\"";
    call.signalDelayMs = 30;  // a page takes about 80 ms at line rate: mostly lands inside one
    const CliRun run = RunWindowsCli(call);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<JsonValue> events = JsonEvents(run.out);
    EXPECT_EQ(MessageLines(events), std::vector<std::string>{"warning:中断しました。"});
    EXPECT_EQ(MessageCodes(events), std::vector<std::string>{"interrupted"});
    const JsonValue result = ResultEvent(events);
    ASSERT_TRUE(result.is_object());
    EXPECT_FALSE(result.at("ok").get<bool>());
    EXPECT_EQ(result.at("stage").get<std::string>(), "interrupted");
    const int64_t stoppedAt = Integer(result.at("address"));
    EXPECT_GT(stoppedAt, 0);
    EXPECT_EQ(stoppedAt % 128, 0);
    std::vector<uint8_t> expected = FileImage();
    std::fill(expected.begin() + std::min<int64_t>(stoppedAt, static_cast<int64_t>(expected.size())), expected.end(),
              0xFF);
    std::vector<uint8_t> flash = board.board.Flash();
    flash.resize(expected.size());
    EXPECT_TRUE(SameMemory(flash, expected));

    // The boot loader was left between commands: it answers at once.
    EXPECT_EQ(board.host.IdentifyDevice(), 1);
    EXPECT_TRUE(board.host.messages.empty());
    board.host.m_link.Close();
}
