#include "platform/ProcessSignals.h"

#include <atomic>

#include <windows.h>

namespace {

std::atomic<bool> g_stopRequested{false};

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // Asked twice: the default handler ends the process at once.
        return !g_stopRequested.exchange(true);
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends when this handler returns (or after 5 s): the
        // handler waits, so that the page in flight is finished and the
        // port closed before that. The process's own end ends the wait.
        g_stopRequested = true;
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Windows gives every process its standard handles or none; a missing one
// fails the writes to it and never lands on a port opened later.
void EnsureStandardStreams() {}

void CatchStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void RequestStop() { g_stopRequested = true; }

bool StopRequested() { return g_stopRequested; }
