// The window's wait for a reply on Windows: MsgWaitForMultipleObjectsEx on
// the port's receive event and the thread's message queue together.
#include <windows.h>

#include <algorithm>
#include <chrono>

#include "app/CQuellmarkDlg.h"

void CQuellmarkDlg::PumpMessage() {
    // Sleep until the port has data, a window message arrives (timer 1's
    // WM_TIMER among them, so the countdown keeps its ticks) or the next
    // dispatch is due: a silent board costs nothing. Data for the run
    // returns at once without dispatching; messages are dispatched when they
    // come, and at least every kDispatchInterval while replies stream in.
    const auto sinceDispatch = std::chrono::steady_clock::now() - m_lastDispatch;
    // Rounded up: a dispatch a fraction of a millisecond early would find
    // timer 1's tick not yet due and leave it for the next one.
    const long left = std::chrono::ceil<std::chrono::milliseconds>(kDispatchInterval - sinceDispatch).count();
    if (left > 0) {
        HANDLE received = static_cast<HANDLE>(m_link.ReceiveEvent());
        if (received) {
            const DWORD woke = MsgWaitForMultipleObjectsEx(1, &received, static_cast<DWORD>(left), QS_ALLINPUT,
                                                           MWMO_INPUTAVAILABLE);
            if (woke == WAIT_OBJECT_0) return;
        } else {
            // An FTDI board through the D2XX library has no event: its queue
            // is looked at once a millisecond (the link asks for the 1 ms
            // system timer; without it the step would be a 15.6 ms tick).
            m_link.WaitReceive(0);
            if (MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT &&
                left > 1)
                return;
        }
    }
    DispatchPending();
}

// The wait above needs no event-loop source.
void CQuellmarkDlg::WatchLinkFd() {}
void CQuellmarkDlg::StopWatchingLinkFd() {}
