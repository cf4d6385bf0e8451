// Times the window of the Windows build (Tavrin.exe's code, driven by
// bench_window_driver.exe) under Wine beside the Linux window, each against a
// fresh virtual board at 19200 baud line rate:
//  - a whole-Flash write (full erase) of a mega88 and of a mega328, from the
//    click on "プログラム" to the closing message box: wall time against the
//    wire-and-flash limit (the aim: at most 1.05 x) and the program's CPU
//    against one core (the aim: under 5 %);
//  - the identification of a board that never answers, which waits its whole
//    3 s (the aim: CPU under 2 % of one core);
//  - the main window up: from the start of Tavrin (the Linux program, or
//    Tavrin.exe under a warm Wine: wineserver running, one start done
//    before) until the X server shows its window (the aim: under 1 s).
// Under Wine the program's CPU is what the driver's process reports for
// itself plus what the prefix's wineserver spent between the click and the
// box; the prefix's other processes are shown apart and not counted.
//
// Build the Windows programs first (scripts/build-windows --tests), then run
// it in an X server on an idle machine:
//   xvfb-run -a build/bench/app/bench_wine_window [flash] [silent] [window]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/PrefixCpu.h"
#include "bench/support/QuietBoard.h"
#include "bench/support/WireLimit.h"
#include "tests/support/HexText.h"
#include "tests/support/TempDir.h"
#include "tests/support/virtual-board/VirtualBoard.h"
#include "tests/support/wine/ComLease.h"
#include "tests/support/gui/ShownWindows.h"
#include "tests/support/wine/WineCli.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Starts `words` (looked up in PATH) in `folder` with standard input from
// /dev/null and standard output into a pipe whose reading end is *out
// (nullptr: to /dev/null).
pid_t Start(std::vector<std::string> words, const std::string& folder, int* out = nullptr) {
    int pipeFds[2] = {-1, -1};
    if (out && ::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(out ? pipeFds[1] : null, 1);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (out) {
        ::close(pipeFds[1]);
        *out = pipeFds[0];
    }
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One line of `fd` without its end; false at the end of the stream.
bool ReadLine(int fd, std::string& line) {
    line.clear();
    for (char c; ::read(fd, &c, 1) == 1;) {
        if (c == '\n') return true;
        if (c != '\r') line += c;
    }
    return !line.empty();
}

const char* Side(bool underWine) { return underWine ? "Wine window" : "Linux window"; }

// A run through the window: the driver's figures, and under Wine what the
// prefix spent between the click and the last box.
struct WindowRunFigures {
    bool ok = false;
    double wall = 0, cpu = 0, server = 0, rest = 0;
    std::string messages, failure;
};

// The driver on the entry that leads to the board at `pty`: the Linux one on
// "COM1" (settings section "Ports"), the Windows one under Wine on a COM port
// of the prefix leased and led to the pty.
WindowRunFigures DriveWindow(bool underWine, const std::string& pty, const std::string& flashFile) {
    std::optional<ComLease> com;
    std::vector<std::string> words;
    if (underWine) {
        com.emplace();
        com->PointAt(pty);
        words = UnderWine();
        words.push_back(WindowsBuildFile("bench/app/bench_window_driver.exe"));
        // Wine's drive Z: is the Linux root.
        words.insert(words.end(), {com->Name(), "Z:" + flashFile});
    } else {
        words = {TAVRIN_WINDOW_DRIVER_PATH, "COM1", flashFile, pty};
    }
    int out = -1;
    const pid_t pid = Start(words, "", &out);
    WindowRunFigures f;
    std::map<pid_t, double> atClick;
    for (std::string line; ReadLine(out, line);) {
        if (line == "clicked") {
            if (underWine) atClick = PrefixCpu();
        } else if (line.rfind("wall ", 0) == 0) {
            if (underWine) {
                for (const auto& [id, seconds] : PrefixCpu()) {
                    const auto was = atClick.find(id);
                    (id == 0 ? f.server : f.rest) += seconds - (was == atClick.end() ? 0 : was->second);
                }
            }
            f.ok = std::sscanf(line.c_str(), "wall %lf cpu %lf", &f.wall, &f.cpu) == 2;
            const size_t messages = line.find("messages:");
            if (messages != std::string::npos) f.messages = line.substr(messages + 10);
        } else {
            f.failure += line;
        }
    }
    ::close(out);
    const int status = WaitExit(pid);
    if (status != 0) {
        f.ok = false;
        f.failure += " (driver exit " + std::to_string(status) + ")";
    }
    return f;
}

// "CPU 0.123 s (driver 0.1 + wineserver 0.02; other Wine processes 0.01) = 2.7 %".
std::string CpuText(const WindowRunFigures& f, bool underWine, double* share) {
    const double counted = f.cpu + f.server;
    *share = f.wall > 0 ? counted / f.wall : 1;
    char text[200];
    if (underWine)
        std::snprintf(text, sizeof text, "CPU %.3f s (driver %.3f + wineserver %.3f; other Wine processes %.3f) = %.2f %%",
                      counted, f.cpu, f.server, f.rest, 100 * *share);
    else
        std::snprintf(text, sizeof text, "CPU %.3f s = %.2f %%", counted, 100 * *share);
    return text;
}

bool WholeFlash(const char* chip, int row, bool underWine) {
    const WireLimit limit = WholeFlashLimit(row);
    TempDir files;
    const std::string hex = files.Write("whole.hex", IntelHex(WholeFlashImage(row)));
    QuietBoard board(chip);
    const WindowRunFigures f = DriveWindow(underWine, board.PtyPath(), hex);
    double share = 0;
    const std::string cpu = CpuText(f, underWine, &share);
    const double ratio = f.wall / limit.Seconds();
    const bool met = f.ok && f.messages == "[プログラミング終了]" && ratio <= 1.05 && share < 0.05;
    std::printf("%-12s %-8s whole Flash %6u bytes, %3u pages: wall %.3f s, limit %.3f s, ratio %.3f; %s; "
                "messages %s%s; %s\n",
                Side(underWine), chip, limit.bytes, limit.pages, f.wall, limit.Seconds(), ratio, cpu.c_str(),
                f.messages.c_str(), f.failure.c_str(), met ? "met" : "NOT met");
    std::fflush(stdout);
    return met;
}

// Where a slow whole-Flash run loses its time: a run of one page shows what
// every run costs besides its pages. Figures only, no aim.
void OnePage(bool underWine) {
    TempDir files;
    std::map<uint32_t, uint8_t> page;
    for (uint32_t a = 0; a < 64; ++a) page[a] = static_cast<uint8_t>(a);
    const std::string hex = files.Write("page.hex", IntelHex(page));
    QuietBoard board("mega88");
    const WindowRunFigures f = DriveWindow(underWine, board.PtyPath(), hex);
    double share = 0;
    const std::string cpu = CpuText(f, underWine, &share);
    std::printf("%-12s mega88   one page of 64 bytes: wall %.3f s; %s; messages %s%s\n", Side(underWine), f.wall,
                cpu.c_str(), f.messages.c_str(), f.failure.c_str());
    std::fflush(stdout);
}

bool SilentIdentification(bool underWine) {
    TempDir files;
    const std::string hex = files.Write("one.hex", IntelHex({{0, 0x0C}}));
    VirtualBoard board("mega328", {"--silent-at", "1"});
    const WindowRunFigures f = DriveWindow(underWine, board.PtyPath(), hex);
    double share = 0;
    const std::string cpu = CpuText(f, underWine, &share);
    // The run ends in a box: no boot loader answered.
    const bool met = f.ok && !f.messages.empty() && share < 0.02;
    std::printf("%-12s silent board: box after %.3f s; %s; messages %s%s; %s\n", Side(underWine), f.wall,
                cpu.c_str(), f.messages.c_str(), f.failure.c_str(), met ? "met" : "NOT met");
    std::fflush(stdout);
    return met;
}

const char kCaption[] = "^AVR Tavrin";

// Seconds from the start of the window program until its window shows, then
// closes it as the system would; -1 when it has not shown within 30 s.
double WindowUp(bool underWine) {
    TempDir folder;
    std::vector<std::string> words;
    if (underWine) {
        words = UnderWine();
        words.push_back(WindowsBuildFile("app/Tavrin.exe"));
    } else {
        words = {TAVRIN_WINDOW_PATH};
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(words, folder.Path().string());
    double up = -1;
    while (SecondsSince(start) < 30) {
        if (WindowsNamed(kCaption) > 0) {
            up = SecondsSince(start);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (underWine) {
        // WM_CLOSE to its windows, as the system closes a program.
        std::vector<std::string> close = UnderWine();
        close.insert(close.end(), {"taskkill", "/im", "Tavrin.exe"});
        WaitExit(Start(close, folder.Path().string()));
    } else {
        ::kill(pid, SIGTERM);
    }
    WaitExit(pid);
    return up;
}

bool WindowUpTimes(bool underWine) {
    constexpr int kRuns = 5;
    if (underWine) WindowUp(true);  // Wine warm: the libraries read, the prefix's services up
    std::vector<double> times;
    std::string listed;
    for (int i = 0; i < kRuns; ++i) {
        const double up = WindowUp(underWine);
        if (up < 0) {
            std::printf("%-12s the window did not show within 30 s: NOT met\n", Side(underWine));
            return false;
        }
        times.push_back(up);
        listed += (listed.empty() ? "" : " ") + std::to_string(up).substr(0, 5);
    }
    std::sort(times.begin(), times.end());
    const double median = times[kRuns / 2];
    const bool met = median < 1.0;
    std::printf("%-12s window up after %.3f s (median of %d: %s); %s\n", Side(underWine), median, kRuns,
                listed.c_str(), met ? "met" : "NOT met");
    std::fflush(stdout);
    return met;
}

// The prefix's wineserver and services stop at the end, whatever happens.
struct WineStop {
    ~WineStop() {
        const std::string command =
            "env WINEPREFIX='" + WinePrefix() + "' '" TAVRIN_SOURCE_DIR "/scripts/lib/wine-prefix' --stop";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "stopping the Wine prefix failed\n");
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Arguments pick parts ("flash", "silent", "window"); none: all of them.
    const std::vector<std::string> parts(argv + 1, argv + argc);
    const auto wanted = [&parts](const char* part) {
        return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
    };
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "no X server: run it as xvfb-run -a bench_wine_window\n");
        return 2;
    }
    std::printf("targets: whole Flash at most 1.05 x the wire-and-flash limit and under 5 %% of one core; "
                "a silent identification under 2 %%; the window up in under 1 s\n");
    bool met = true;
    try {
        WineStop stop;
        StartWine();
        // First: after the runs through the windows, the Linux Tavrin has
        // been seen failing to open the X display of xvfb-run.
        for (const bool underWine : {false, true}) {
            if (wanted("window")) met = WindowUpTimes(underWine) && met;
        }
        constexpr struct {
            const char* name;
            int row;
        } kChips[] = {{"mega88", 1}, {"mega328", 3}};
        for (const auto& chip : kChips) {
            if (!wanted("flash")) break;
            for (const bool underWine : {false, true}) met = WholeFlash(chip.name, chip.row, underWine) && met;
        }
        for (const bool underWine : {false, true}) {
            if (wanted("flash")) OnePage(underWine);
        }
        for (const bool underWine : {false, true}) {
            if (wanted("silent")) met = SilentIdentification(underWine) && met;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::printf("targets: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
