#include "app/WindowManagerHints.h"

#include <windows.h>

#include <wx/toplevel.h>

// The window's styles already say it on Windows: a dialog without
// wxMINIMIZE_BOX and wxMAXIMIZE_BOX has neither button, and one without
// wxSYSTEM_MENU has no close box.
void OfferOnlyMoveAndClose(wxTopLevelWindow&, bool) {}

// The left and top of the window's restored rectangle as GetWindowPlacement
// reports it: where the window would be shown again, also while minimised.
bool FrameOrigin(wxTopLevelWindow& window, int& x, int& y) {
    HWND hwnd = static_cast<HWND>(window.GetHandle());
    if (!hwnd) return false;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd, &placement)) return false;
    x = placement.rcNormalPosition.left;
    y = placement.rcNormalPosition.top;
    return true;
}

// wxMSW turns WM_CLOSE into a close event also while the window is
// disabled: the window's own close handler sees every request.
DisabledCloseWatch::DisabledCloseWatch(wxTopLevelWindow& window, std::function<void()> onRequest)
    : m_window(window), m_onRequest(std::move(onRequest)) {}

DisabledCloseWatch::~DisabledCloseWatch() = default;

void DisabledCloseWatch::Heard(const void*) {}
