// The program itself as a process. Started twice by the same user: the second
// copy ends at once, silently and without a window; the first goes on. Asked
// to stop by a signal: it closes as from the window manager.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/gui/WindowProcess.h"

namespace {

bool WaitForLock(const TempDir& home, int ms) {
    const std::string lock = home.File("Quellmark-" + std::to_string(::getuid()));
    for (int waited = 0; waited < ms; waited += 20) {
        if (std::filesystem::exists(lock)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

TEST(SingleInstance, SecondCopyEndsSilentlyAndTheFirstGoesOn) {
    TempDir home;
    WindowProcess first(TAVRIN_EXE, home.Path(), home.File("first.err"));
    ASSERT_TRUE(WaitForLock(home, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    WindowProcess second(TAVRIN_EXE, home.Path(), home.File("second.err"));
    EXPECT_EQ(second.WaitExit(10000), 0);
    EXPECT_EQ(TempDir::Read(home.File("second.err")), "");
    EXPECT_EQ(first.WaitExit(200), -1) << "the first copy must keep running";
    // The second copy wrote no settings: it never had a window to close.
    EXPECT_FALSE(std::filesystem::exists(home.File("Kelvane.ini")));

    // A copy that died leaves a stale lock, which does not block the next start.
    first.Signal(SIGKILL);
    first.WaitExit(10000);
    WindowProcess third(TAVRIN_EXE, home.Path(), home.File("third.err"));
    EXPECT_EQ(third.WaitExit(1500), -1) << "a new copy must start once the first is gone";
}

TEST(StopSignals, EachClosesTheWindowAsTheWindowManagerWould) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir home;
        WindowProcess tavrin(TAVRIN_EXE, home.Path(), home.File("err"));
        ASSERT_TRUE(WaitForLock(home, 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tavrin.Signal(signal);
        EXPECT_EQ(tavrin.WaitExit(5000), 0);
        // The close sequence ran: the settings were written.
        EXPECT_NE(TempDir::Read(home.File("Kelvane.ini")).find("[Setting]"), std::string::npos);
    }
}
