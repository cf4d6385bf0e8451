#include "tests/support/wine/WineCli.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

extern char** environ;

namespace {

const std::string kScripts = std::string(TAVRIN_SOURCE_DIR) + "/scripts/lib";

// Runs `argv` with standard input from /dev/null and this program's output
// streams, and waits for it; its exit status, or -1 when it does not start.
int RunToEnd(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The words that run a program with the prefix named in its environment.
std::vector<std::string> InPrefix() { return {"env", "WINEPREFIX=" + WinePrefix()}; }

}  // namespace

std::string WinePrefix() {
    const char* given = std::getenv("WINEPREFIX");
    return given && *given ? std::string(given) : std::string(TAVRIN_WINDOWS_BUILD_DIR) + "/wine";
}

void StartWine() {
    static std::once_flag started;
    std::call_once(started, [] {
        std::vector<std::string> command = InPrefix();
        command.push_back(kScripts + "/wine-prefix");
        if (const int status = RunToEnd(command); status != 0)
            throw std::runtime_error("scripts/lib/wine-prefix failed (exit status " + std::to_string(status) +
                                     ") for the prefix " + WinePrefix());
    });
}

std::string WindowsBuildFile(const std::string& file) {
    const std::string path = std::string(TAVRIN_WINDOWS_BUILD_DIR) + "/" + file;
    if (!std::filesystem::exists(path))
        throw std::runtime_error(path + " is missing: scripts/build-windows --tests builds it");
    return path;
}

std::string WindowsCliPath() { return WindowsBuildFile("cli/tavrin-cli.exe"); }

std::vector<std::string> UnderWine(const std::vector<std::string>& environment) {
    std::vector<std::string> words = InPrefix();
    // Wine turns the Unix command line and file names into UTF-16 by the
    // locale's character set: in the C locale a Japanese file name reaches
    // the program as something else. A Linux desktop's locale is UTF-8.
    words.push_back("LC_ALL=C.UTF-8");
    words.insert(words.end(), environment.begin(), environment.end());
    words.push_back(kScripts + "/wine-run");
    return words;
}

std::string WindowsFakeFtd2xxPath() { return WindowsBuildFile("tests/support/ftdi-dll/ftd2xx.dll"); }

std::string WindowsPortProbePath() { return WindowsBuildFile("tests/support/port-probe/port-probe.exe"); }

CliRun RunWindowsCli(CliCall call, const std::vector<std::string>& environment) {
    StartWine();
    if (call.program.empty()) call.program = WindowsCliPath();
    call.runThrough = UnderWine(environment);
    return RunCli(call);
}
