// The window's wait for a reply on Linux: poll on the port's descriptor and
// the X connection together, or the event loop with the port as a source.
#include <poll.h>

#include <chrono>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include "app/CQuellmarkDlg.h"
#include "app/ToolkitTuning.h"

namespace {

// Wakes the event loop when the open port has data; the data itself is read
// by the waiting operation's own poll step.
class WakeOnData : public wxEventLoopSourceHandler {
public:
    void OnReadWaiting() override {}
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};
WakeOnData g_wakeOnData;
}  // namespace

void CQuellmarkDlg::PumpMessage() {
    // Sleep until data on the open port, a GUI event or timer 1's next tick
    // is due (at most 100 ms away): a silent board costs nothing. Data for the
    // run returns at once without a GUI loop iteration, which would cost more
    // than the reply byte itself; GUI work is done when the display has
    // events, and at least every kDispatchInterval while replies stream in
    // (repaints, the countdown tick and a close request stay prompt).
    const int linkFd = m_link.PollFd();
    const int displayFd = linkFd >= 0 ? DisplayConnectionFd() : -1;
    if (displayFd < 0) {
        WatchLinkFd();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(kTickMs);
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        return;
    }
    StopWatchingLinkFd();
    const auto sinceDispatch = std::chrono::steady_clock::now() - m_lastDispatch;
    // Rounded up: a dispatch a fraction of a millisecond early would find
    // timer 1's tick not yet due and leave it for the next one, 50 ms late.
    const long left = std::chrono::ceil<std::chrono::milliseconds>(kDispatchInterval - sinceDispatch).count();
    if (left > 0) {
        pollfd fds[2] = {{linkFd, POLLIN, 0}, {displayFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left));
        if (ready > 0 && fds[0].revents != 0 && fds[1].revents == 0) return;
    }
    DispatchPending();
}

void CQuellmarkDlg::WatchLinkFd() {
    const int fd = m_link.PollFd();
    if (fd == m_nWatchedFd) return;
    StopWatchingLinkFd();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (fd < 0 || !loop) return;
    m_pLinkSource = loop->AddSourceForFD(fd, &g_wakeOnData, wxEVENT_SOURCE_INPUT);
    if (m_pLinkSource) m_nWatchedFd = fd;
}

void CQuellmarkDlg::StopWatchingLinkFd() {
    delete m_pLinkSource;
    m_pLinkSource = nullptr;
    m_nWatchedFd = -1;
}
