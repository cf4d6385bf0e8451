// Times tavrin-cli.exe of the Windows build under Wine beside the Linux
// tavrin-cli, each against a fresh virtual board at 19200 baud line rate:
//  - a whole-Flash write (full erase) of a mega88 and of a mega328: wall time
//    against the wire-and-flash limit (the aim: at most 1.05 x) and the
//    program's CPU time against one core (the aim: under 5 %);
//  - the identification of a board that never answers, which waits its whole
//    3 s (the aim: CPU under 2 % of one core).
// Under Wine the program's CPU is that of its own process (Wine runs the .exe
// in the process it was started as, so wait4 counts it) plus what the
// prefix's wineserver spent meanwhile, which many calls of the program go
// through; the prefix's other processes (its services and device drivers)
// are shown apart and not counted. Wine's start-up is part of each run and of
// its figures; a --version run shows what it costs alone, and each Wine run
// also shows its CPU share without it.
//
// Build the Windows programs first (scripts/build-windows); run it on an idle
// machine: the wineserver's figure is all of its work, whoever asked for it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/MeasuredRun.h"
#include "bench/support/PrefixCpu.h"
#include "bench/support/QuietBoard.h"
#include "bench/support/WireLimit.h"
#include "tests/support/HexText.h"
#include "tests/support/TempDir.h"
#include "tests/support/virtual-board/VirtualBoard.h"
#include "tests/support/wine/ComLease.h"
#include "tests/support/wine/WineCli.h"

namespace {

struct Measure : MeasuredRun {
    double server = 0, rest = 0;  // under Wine: the wineserver, the prefix's other processes
};

// Runs `args` (RunMeasured), and under Wine also takes what the prefix's
// processes spent meanwhile.
Measure Run(const std::vector<std::string>& args, bool underWine) {
    const std::map<pid_t, double> before = underWine ? PrefixCpu() : std::map<pid_t, double>{};
    Measure m;
    static_cast<MeasuredRun&>(m) = RunMeasured(args);
    if (underWine) {
        for (const auto& [id, seconds] : PrefixCpu()) {
            const auto was = before.find(id);
            const double spent = seconds - (was == before.end() ? 0 : was->second);
            (id == 0 ? m.server : m.rest) += spent;
        }
    }
    return m;
}

// tavrin-cli with `args`: the Linux program, or the Windows one under Wine.
Measure RunCommand(bool underWine, std::vector<std::string> args) {
    std::vector<std::string> command;
    if (underWine) {
        command = UnderWine();
        command.push_back(WindowsCliPath());
    } else {
        command = {TAVRIN_CLI_PATH};
    }
    command.insert(command.end(), args.begin(), args.end());
    return Run(command, underWine);
}

// The port each program is given for the board at `pty`: the pty itself,
// or a COM port of the prefix that `com` leases and leads to it.
std::string PortOf(const std::string& pty, bool underWine, std::optional<ComLease>& com) {
    if (!underWine) return pty;
    com.emplace();
    com->PointAt(pty);
    return com->Name();
}

const char* ProgramName(bool underWine) { return underWine ? "tavrin-cli.exe" : "tavrin-cli"; }

// Wine's start-up alone, measured once: a --version run.
Measure g_startUp;

// "CPU 0.123 s = 2.7 %", with Wine's shares where they count, and the share
// of the run without Wine's start-up. *share: the share the target is for.
std::string CpuText(const Measure& m, bool underWine, double* share) {
    const double counted = m.cpu + m.server;
    *share = counted / m.wall;
    char text[240];
    if (underWine) {
        const double startUp = g_startUp.cpu + g_startUp.server;
        std::snprintf(text, sizeof text,
                      "CPU %.3f s (exe %.3f + wineserver %.3f; other Wine processes %.3f) = %.1f %%, "
                      "%.1f %% without the start-up",
                      counted, m.cpu, m.server, m.rest, 100 * *share,
                      100 * (counted - startUp) / (m.wall - g_startUp.wall));
    } else {
        std::snprintf(text, sizeof text, "CPU %.3f s = %.1f %%", counted, 100 * *share);
    }
    return text;
}

bool StartUp() {
    g_startUp = RunCommand(true, {"--version"});
    std::printf("%-14s start-up alone (--version): wall %.3f s, CPU %.3f s (exe %.3f + wineserver %.3f); exit %d\n",
                ProgramName(true), g_startUp.wall, g_startUp.cpu + g_startUp.server, g_startUp.cpu, g_startUp.server,
                g_startUp.status);
    return g_startUp.status == 0;
}

bool WholeFlash(const char* chip, int row, bool underWine) {
    const WireLimit limit = WholeFlashLimit(row);
    TempDir files;
    const std::string hex = files.Write("whole.hex", IntelHex(WholeFlashImage(row)));
    QuietBoard board(chip);
    std::optional<ComLease> com;
    const Measure m = RunCommand(
        underWine, {"flash", hex, "--erase", "full", "--json", "--port", PortOf(board.PtyPath(), underWine, com)});
    double share = 0;
    const std::string cpu = CpuText(m, underWine, &share);
    const double ratio = m.wall / limit.Seconds();
    const bool met = m.status == 0 && ratio <= 1.05 && share < 0.05;
    std::printf("%-14s %-8s whole Flash %6u bytes, %3u pages: wall %.3f s, limit %.3f s, ratio %.3f; %s; exit %d; %s\n",
                ProgramName(underWine), chip, limit.bytes, limit.pages, m.wall, limit.Seconds(), ratio, cpu.c_str(),
                m.status, met ? "met" : "NOT met");
    return met;
}

bool SilentIdentification(bool underWine) {
    TempDir files;
    const std::string hex = files.Write("one.hex", IntelHex({{0, 0x0C}}));
    VirtualBoard board("mega328", {"--silent-at", "1"});
    std::optional<ComLease> com;
    const Measure m = RunCommand(underWine, {"flash", hex, "--json", "--port", PortOf(board.PtyPath(), underWine, com)});
    double share = 0;
    const std::string cpu = CpuText(m, underWine, &share);
    // The run fails: no boot loader answered.
    const bool met = m.status == 1 && share < 0.02;
    std::printf("%-14s silent board: identification and exit after %.3f s; %s; exit %d; %s\n", ProgramName(underWine),
                m.wall, cpu.c_str(), m.status, met ? "met" : "NOT met");
    return met;
}

}  // namespace

int main() {
    std::printf("targets: whole Flash at most 1.05 x the wire-and-flash limit and under 5 %% of one core; "
                "a silent identification under 2 %%\n");
    StartWine();
    bool met = StartUp();
    constexpr struct {
        const char* name;
        int row;
    } kChips[] = {{"mega88", 1}, {"mega328", 3}};
    for (const auto& chip : kChips) {
        for (const bool underWine : {false, true}) met = WholeFlash(chip.name, chip.row, underWine) && met;
    }
    for (const bool underWine : {false, true}) met = SilentIdentification(underWine) && met;
    std::printf("targets: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
