// Times the real window against the virtual board at 19200 baud line rate:
//  - whole-Flash programming (full erase) of a mega88 and a mega328: wall
//    time against the wire-time limit plus the boards' page-write time, and
//    the window process's CPU time;
//  - the CPU share while identification waits the whole 3 s for a board
//    that never answers;
//  - a sparse EEPROM image: the walk's CPU and whether the window kept
//    answering;
//  - the two window costs every run pays: disabling the main window and
//    enabling it again, each with its repaint, and one repaint of the
//    progress window.
// Run it in an X server (xvfb-run -a bench_window_run).
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/timer.h>

#include "app/CProgressDlg.h"
#include "programming/DeviceTable.h"
#include "programming/RunRequest.h"
#include "tests/support/gui/GuiSupport.h"
#include "tests/support/HexText.h"
#include "bench/support/QuietBoard.h"
#include "bench/support/WireLimit.h"
#include "tests/support/virtual-board/VirtualBoard.h"

namespace {

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// The process's CPU time so far, and the kernel's share of it: in this
// virtual machine the same system calls sometimes cost several times as
// much, and a run's CPU figure is then mostly the kernel's.
struct CpuTime {
    double total, system;
};

CpuTime CpuNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {Seconds(usage.ru_utime) + Seconds(usage.ru_stime), Seconds(usage.ru_stime)};
}

double CpuSeconds() { return CpuNow().total; }

struct Measure {
    double wall = 0, cpu = 0, system = 0;
};

// Runs `operation` inside the window's modal loop, with COM1 mapped to the board.
Measure InWindow(const std::string& pty, const std::function<void(CQuellmarkDlg&)>& prepare,
                 const std::function<void(CQuellmarkDlg&)>& operation, DialogAnswerer& answers) {
    WindowRun run;
    run.dir.Write("Kelvane.ini", "[Ports]\nCOM1=" + pty + "\n");
    Measure m;
    run.Run([&](CQuellmarkDlg& d) {
        prepare(d);
        const auto start = std::chrono::steady_clock::now();
        const CpuTime before = CpuNow();
        operation(d);
        const CpuTime after = CpuNow();
        m.cpu = after.total - before.total;
        m.system = after.system - before.system;
        m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    (void)answers;
    return m;
}

bool WholeFlash(const char* chip, int row) {
    const WireLimit limit = WholeFlashLimit(row);
    const std::map<uint32_t, uint8_t> image = WholeFlashImage(row);

    QuietBoard board(chip);
    DialogAnswerer answers;
    TempDir files;
    const std::string hex = files.Write("whole.hex", IntelHex(image));
    const Measure m = InWindow(
        board.PtyPath(), [](CQuellmarkDlg&) {},
        [&](CQuellmarkDlg& d) { PerformRun(d, {RunKind::Flash, hex, ERASE_FULL}); }, answers);

    // The board verified every page it wrote.
    const bool ok = answers.Texts() == std::vector<std::string>{"プログラミング終了"};
    std::printf("%-8s whole Flash %6u bytes, %3u pages: wall %.3f s, limit %.3f s (wire %.3f + pages %.3f), "
                "ratio %.3f; CPU %.3f s (system %.3f s) = %.1f %% of one core; %s\n",
                chip, limit.bytes, limit.pages, m.wall, limit.Seconds(), limit.wire, limit.flash,
                m.wall / limit.Seconds(), m.cpu, m.system, 100.0 * m.cpu / m.wall, ok ? "programmed" : "FAILED");
    return ok;
}

bool SilentIdentification() {
    VirtualBoard board("mega328", {"--silent-at", "1"});
    DialogAnswerer answers;
    const Measure m = InWindow(
        board.PtyPath(), [](CQuellmarkDlg&) {}, [](CQuellmarkDlg& d) { d.IdentifyDevice(); }, answers);
    const bool ok = answers.Texts() == std::vector<std::string>{"ブートローダからの応答がありません。"};
    std::printf("silent board: identification waited %.3f s, CPU %.3f s = %.1f %% of one core; %s\n", m.wall,
                m.cpu, 100.0 * m.cpu / m.wall, ok ? "timed out as expected" : "FAILED");
    return ok;
}

// One byte at the end of the largest EEPROM (a mega128's 4 KiB), overwrite:
// 255 empty blocks go by before the one that is written. The walk's CPU, and
// the longest the window went without dispatching an event (a 20 ms timer's
// longest gap).
bool SparseEeprom() {
    QuietBoard board("mega128");
    DialogAnswerer answers;
    TempDir files;
    const std::string hex = files.Write("far.hex", IntelHex({{0xFFF, 0x5A}}));
    struct Heartbeat : wxTimer {
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        double longest = 0;
        void Notify() override {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double>(now - last).count());
            last = now;
        }
    } heartbeat;
    const Measure m = InWindow(
        board.PtyPath(),
        [&](CQuellmarkDlg&) {
            heartbeat.last = std::chrono::steady_clock::now();
            heartbeat.Start(20);
        },
        [&](CQuellmarkDlg& d) { PerformRun(d, {RunKind::Eeprom, hex, ERASE_OVERWRITE}); }, answers);
    heartbeat.Stop();
    const bool ok = answers.Texts() == std::vector<std::string>{"プログラミング終了"};
    std::printf("sparse EEPROM (mega128, one byte at 0xFFF, 255 empty blocks): wall %.3f s, CPU %.3f s; "
                "longest gap between window events %.0f ms; %s\n",
                m.wall, m.cpu, 1000 * heartbeat.longest, ok ? "programmed" : "FAILED");
    return ok;
}

// Counts the repaints of one window, so that a measurement can wait for the
// repaint its change asked for.
class PaintWatch : public wxEventFilter {
public:
    explicit PaintWatch(const wxWindow* window) : m_window(window) { wxEvtHandler::AddFilter(this); }
    ~PaintWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == m_window) ++m_paints;
        return Event_Skip;
    }
    // Runs the event loop until the next repaint, or for one second at most.
    bool NextRepaint() {
        const int before = m_paints;
        wxTimer deadline;  // wakes the blocking dispatch if no repaint comes
        deadline.StartOnce(1000);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (m_paints == before && std::chrono::steady_clock::now() < end) wxTheApp->Dispatch();
        return m_paints != before;
    }

private:
    const wxWindow* m_window;
    int m_paints = 0;
};

// The main window disabled at the start of a run and enabled at its end,
// each change followed by the repaint it causes; and the progress window
// repainted for a new position (the label and the bar).
bool WindowCosts() {
    bool ok = true;
    double toggle = 0, repaint = 0;
    constexpr int kToggles = 20, kRepaints = 50;
    WindowRun run;
    run.Run([&](CQuellmarkDlg& d) {
        {
            PaintWatch watch(&d);
            const double cpu = CpuSeconds();
            for (int i = 0; i < kToggles; ++i) {
                d.EnableMainWindow(false);
                ok = watch.NextRepaint() && ok;
                d.EnableMainWindow(true);
                ok = watch.NextRepaint() && ok;
            }
            toggle = (CpuSeconds() - cpu) / kToggles;
        }
        {
            const std::unique_ptr<ProgressDisplay> progress = d.CreateProgressDlg(kRepaints, "FLASH");
            CProgressDlg* dialog = CProgressDlg::Current();
            PaintWatch watch(dialog);
            ok = watch.NextRepaint() && ok;  // its first paint
            const double cpu = CpuSeconds();
            for (int i = 1; i <= kRepaints; ++i) {
                progress->SetProgress(i);
                // Drawn now rather than when the redraw interval is over, so
                // that the figure holds no idle event loop.
                dialog->ShowLatest();
                ok = watch.NextRepaint() && ok;
            }
            repaint = (CpuSeconds() - cpu) / kRepaints;
        }
    });
    std::printf("window costs: main window disabled and enabled again %.1f ms CPU; one progress repaint %.2f ms "
                "CPU; %s\n",
                1000 * toggle, 1000 * repaint, ok ? "each repainted" : "FAILED: a repaint did not come");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    wxLog::SetActiveTarget(new wxLogStderr);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "needs an X display: run under xvfb-run -a\n");
        return 2;
    }
    wxTheApp->SetAppName("Tavrin");
    // Names on the command line pick measurements (silent, mega88, mega328,
    // sparse, costs), for a profiler; none runs them all.
    const auto wanted = [&](const char* name) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0) return true;
        return false;
    };
    bool ok = true;
    if (wanted("silent")) ok = SilentIdentification() && ok;
    if (wanted("mega88")) ok = WholeFlash("mega88", 1) && ok;
    if (wanted("mega328")) ok = WholeFlash("mega328", 3) && ok;
    if (wanted("sparse")) ok = SparseEeprom() && ok;
    if (wanted("costs")) ok = WindowCosts() && ok;
    wxEntryCleanup();
    return ok ? 0 : 1;
}
