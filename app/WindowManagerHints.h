// What this tool tells the window manager beyond what wxWidgets does, and
// what it hears from it while a window is disabled. GTK code, kept here.
#pragma once

#include <functional>

class wxTopLevelWindow;

// Offers the window manager only moving the window, and closing it where
// `closable`: no minimise and no maximise button. wxGTK leaves these to the
// window manager's defaults for dialogs, which give both.
void OfferOnlyMoveAndClose(wxTopLevelWindow& window, bool closable);

// Where the window manager has put the outer corner of the window's frame
// (title bar included), which is what moving the window to a position sets.
// wxGTK's own idea of a dialog's position can be the one GTK chose before
// the window manager placed it. False when the window is not realized.
bool FrameOrigin(wxTopLevelWindow& window, int& x, int& y);

// A close request from the window manager (its close button, a session
// ending) for `window` while the window is disabled: wxGTK drops those, so
// that a request made during an operation would be lost. `onRequest` gets
// them instead; it lives as long as the watch.
class DisabledCloseWatch {
public:
    DisabledCloseWatch(wxTopLevelWindow& window, std::function<void()> onRequest);
    ~DisabledCloseWatch();
    DisabledCloseWatch(const DisabledCloseWatch&) = delete;
    DisabledCloseWatch& operator=(const DisabledCloseWatch&) = delete;

    // From the GTK hook: a close request for `widget`.
    void Heard(const void* widget);

private:
    wxTopLevelWindow& m_window;
    std::function<void()> m_onRequest;
    unsigned m_nSignal = 0;
    unsigned long m_nHook = 0;
};
