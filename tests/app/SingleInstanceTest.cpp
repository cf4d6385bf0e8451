// The program itself as a process. Started twice by the same user: the second
// copy ends at once, silently and without a window; the first goes on. Asked
// to stop by a signal: it closes as from the window manager.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

pid_t Start(const TempDir& home, const std::string& errFile) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("HOME", home.Path().c_str(), 1);
        if (::chdir(home.Path().c_str()) != 0) ::_exit(127);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        ::execl(TAVRIN_EXE, TAVRIN_EXE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Waits for the process to end; -1 if it is still running after `ms`.
int WaitExit(pid_t pid, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

bool WaitForLock(const TempDir& home, int ms) {
    const std::string lock = home.File("Quellmark-" + std::to_string(::getuid()));
    for (int waited = 0; waited < ms; waited += 20) {
        if (std::filesystem::exists(lock)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void Stop(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

TEST(SingleInstance, SecondCopyEndsSilentlyAndTheFirstGoesOn) {
    TempDir home;
    const pid_t first = Start(home, home.File("first.err"));
    ASSERT_TRUE(WaitForLock(home, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const pid_t second = Start(home, home.File("second.err"));
    EXPECT_EQ(WaitExit(second, 10000), 0);
    EXPECT_EQ(TempDir::Read(home.File("second.err")), "");
    EXPECT_EQ(WaitExit(first, 200), -1) << "the first copy must keep running";
    // The second copy wrote no settings: it never had a window to close.
    EXPECT_FALSE(std::filesystem::exists(home.File("Kelvane.ini")));

    // A copy that died leaves a stale lock, which does not block the next start.
    Stop(first);
    const pid_t third = Start(home, home.File("third.err"));
    EXPECT_EQ(WaitExit(third, 1500), -1) << "a new copy must start once the first is gone";
    Stop(third);
}

TEST(StopSignals, EachClosesTheWindowAsTheWindowManagerWould) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir home;
        const pid_t pid = Start(home, home.File("err"));
        ASSERT_TRUE(WaitForLock(home, 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, signal);
        const int status = WaitExit(pid, 5000);
        if (status == -1) Stop(pid);
        EXPECT_EQ(status, 0);
        // The close sequence ran: the settings were written.
        EXPECT_NE(TempDir::Read(home.File("Kelvane.ini")).find("[Setting]"), std::string::npos);
    }
}
