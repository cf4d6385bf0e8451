// The window program itself as a process of its own, started in a scratch
// folder: its working folder (where Kelvane.ini is read and written) and its
// HOME (where the single-instance lock lives). Also any command started in a
// folder (Tavrin.exe under Wine).
//
//   WindowProcess tavrin(TAVRIN_EXE, home.Path());
//   tavrin.Signal(SIGTERM);
//   EXPECT_EQ(tavrin.WaitExit(5000), 0);
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

class WindowProcess {
public:
    // `errFile`: where its standard error goes; the test's own when empty.
    WindowProcess(const char* exe, const std::filesystem::path& folder, const std::string& errFile = "")
        : WindowProcess(std::vector<std::string>{exe}, folder, errFile, true) {}
    // `command` (looked up in PATH, e.g. a Windows program under Wine) in
    // `folder`, with this process's HOME.
    WindowProcess(std::vector<std::string> command, const std::filesystem::path& folder,
                  const std::string& errFile = "", bool homeInFolder = false) {
        std::vector<char*> argv;
        for (std::string& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid != 0) return;
        if (homeInFolder) ::setenv("HOME", folder.c_str(), 1);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        if (!errFile.empty()) {
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // A process still running here has failed its test already: it is killed.
    ~WindowProcess() {
        if (m_status != kRunning) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    WindowProcess(const WindowProcess&) = delete;
    WindowProcess& operator=(const WindowProcess&) = delete;

    void Signal(int signal) const {
        if (m_status == kRunning) ::kill(m_pid, signal);
    }

    // The exit status once the process has ended (128 + the signal that
    // killed it); -1 while it still runs after `ms` milliseconds.
    int WaitExit(int ms) {
        for (int waited = 0; m_status == kRunning; waited += 20) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (waited >= ms)
                return -1;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_status;
    }

private:
    static constexpr int kRunning = -1;
    pid_t m_pid = -1;
    int m_status = kRunning;
};
