// Tavrin.exe of the Windows build under Wine, in the virtual X server that
// scripts/test starts: a run through the window on a COM entry led to the
// virtual board, and the rule of one running copy.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/InterruptedFlash.h"
#include "tests/support/gui/ShownWindows.h"
#include "tests/support/gui/WindowProcess.h"
#include "tests/support/wine/ComLease.h"
#include "tests/support/wine/WineCli.h"

namespace {

// A Windows program under Wine as a process of its own, started in `folder`.
std::vector<std::string> WineCommand(const std::string& program) {
    StartWine();
    std::vector<std::string> words = UnderWine();
    words.push_back(program);
    return words;
}

const std::string kCaption = "^AVR Tavrin Ver\\.1\\.1\\.0\\.1 \\(x64\\)$";

}  // namespace

TEST(WindowsWindow, ProgramsAFlashFileThroughTheWindowOnAComEntry) {
    BoardRun board("mega88");
    ComLease com;
    com.PointAt(board.board.PtyPath());
    const std::string file = board.dir.Write("blink.hex", TempDir::Read(Fixture("blink.hex")));
    CliCall call{{}, board.dir.Path(), false};
    call.program = WindowsBuildFile("tests/app/window_com_run_tests.exe");
    const CliRun run = RunWindowsCli(call, {"TAVRIN_WINDOW_COM=" + com.Name(), "TAVRIN_WINDOW_FILE=" + file});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    ExpectBlinkWrittenBelow(board, static_cast<uint32_t>(BlinkImage().size()));
}

TEST(WindowsWindow, ASecondCopyEndsAtOnceAndTheFirstKeepsRunning) {
    const std::string tavrin = WindowsBuildFile("app/Tavrin.exe");
    TempDir dir;
    WindowProcess first(WineCommand(tavrin), dir.Path());
    ASSERT_TRUE(WaitForWindows(kCaption, 1, 20000)) << "the first copy shows its window";

    WindowProcess second(WineCommand(tavrin), dir.Path());
    EXPECT_EQ(second.WaitExit(10000), 0);
    EXPECT_EQ(WindowsNamed(kCaption), 1) << "the second copy shows no window";
    EXPECT_EQ(first.WaitExit(0), -1) << "the first copy keeps running";
    EXPECT_FALSE(std::filesystem::exists(dir.File("Kelvane.ini")));

    // Closed as the system closes a program's windows (WM_CLOSE): the first
    // copy saves its settings and ends; its mutex goes with it, and a new
    // copy starts.
    CliCall close{{"/im", "Tavrin.exe"}, dir.Path(), false};
    close.program = "taskkill";
    RunWindowsCli(close);
    EXPECT_EQ(first.WaitExit(10000), 0);
    EXPECT_NE(TempDir::Read(dir.File("Kelvane.ini")).find("[Setting]"), std::string::npos);
    WindowProcess third(WineCommand(tavrin), dir.Path());
    EXPECT_TRUE(WaitForWindows(kCaption, 1, 20000)) << "a new copy starts once the first is gone";
}
