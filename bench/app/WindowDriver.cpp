// One run through the main window, as a person makes it: the window opens in
// a scratch folder with full erase and the Flash file set, the device entry
// named on the command line is chosen and "プログラム" clicked. Prints
// "clicked" (flushed) just before the click, then one line: the wall time
// and this process's CPU time from the click to the last message box, and
// the boxes' texts. Built for Linux and for Windows (run under Wine).
//
//   bench_window_driver ENTRY FLASH_FILE [DEVICE]
//
// DEVICE: the device the entry is led to through the settings' section
// "Ports" (Linux; the Windows build's entries are the system's COM ports).
#include <chrono>
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/log.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include "app/Resource.h"
#include "tests/support/gui/GuiSupport.h"

namespace {

// CPU seconds this process has used so far, all its threads.
double ProcessCpu() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
#else
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}

int EntryNamed(wxChoice* list, const std::string& name) {
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).utf8_string() == name) return static_cast<int>(i);
    return -1;
}

int Drive(const std::string& entryName, const std::string& file, const std::string& device) {
    DialogAnswerer answers;
    WindowRun run;
    std::string settings = "[Setting]\nFlashErase=1\nFlashFile=" + file + "\n";
    if (!device.empty()) settings += "[Ports]\n" + entryName + "=" + device + "\n";
    run.dir.Write("Kelvane.ini", settings);
    using Clock = std::chrono::steady_clock;
    Clock::time_point clicked, lastBox;
    double cpuAtClick = 0, cpuAtLastBox = 0;
    answers.onBox = [&](const DialogAnswerer::Box&) {
        lastBox = Clock::now();
        cpuAtLastBox = ProcessCpu();
    };
    std::string failure;
    run.Run([&](CQuellmarkDlg& d) {
        const int entry = EntryNamed(d.m_comboCommDevice, entryName);
        if (entry < 0) {
            failure = "no device entry named " + entryName;
            return;
        }
        Choose(d.m_comboCommDevice, entry);
        std::printf("clicked\n");
        std::fflush(stdout);
        clicked = Clock::now();
        cpuAtClick = ProcessCpu();
        Click(d, IDC_BUTTON_PROGRAM_FLASH);
    });
    if (failure.empty() && answers.boxes.empty()) failure = "no message box after the click";
    if (!failure.empty()) {
        std::printf("failed: %s\n", failure.c_str());
        return 1;
    }
    std::printf("wall %.4f cpu %.4f messages:", std::chrono::duration<double>(lastBox - clicked).count(),
                cpuAtLastBox - cpuAtClick);
    for (const std::string& text : answers.Texts()) std::printf(" [%s]", text.c_str());
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_window_driver ENTRY FLASH_FILE [DEVICE]\n");
        return 2;
    }
    const std::string entry = argv[1], file = argv[2], device = argc == 4 ? argv[3] : "";
    wxLog::SetActiveTarget(new wxLogStderr);  // never a modal log box
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "cannot open a display: run it in an X server (xvfb-run)\n");
        return 1;
    }
    // The title the program's name gives; every message box carries it.
    wxTheApp->SetAppName("Tavrin");
    const int result = Drive(entry, file, device);
    wxEntryCleanup();
    return result;
}
