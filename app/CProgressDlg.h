// The progress window of a programming run: modeless, on top, no close,
// minimise or maximise box, the memory's name as caption, a percentage and a
// bar. Nothing dismisses it but the run that made it.
#pragma once

#include <memory>
#include <string>

#include <wx/cursor.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
// The native header first: the generic one alone leaves wxStaticText
// undeclared for anything included after it.
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>
#include <wx/timer.h>

#include "programming/QuellmarkCore.h"

class CProgressDlg : public wxDialog {
public:
    // Creates, captions and shows the window over `owner`; the returned
    // display destroys it when it goes.
    static std::unique_ptr<ProgressDisplay> Create(wxWindow* owner, int total, const std::string& caption);

    // Takes the latest position; the window shows it at most five times a
    // second, and only where the text or the bar changes.
    void SetProgress(int position);
    // Shows a position still held back: before a message box covers the run.
    void ShowLatest();

    // The progress window of the run in progress, if one is up.
    static CProgressDlg* Current();
    // Keeps the window above all windows, or lets a message box of the run
    // come in front of it.
    void KeepAbove(bool above);

    wxGauge* m_progress = nullptr;
    // Drawn by wxWidgets itself: a native label asks the whole window to lay
    // itself out again at every change, a round trip to the X server each time.
    wxGenericStaticText* m_percent = nullptr;
    int32_t m_nTotal = 0;
    wxCursor m_hWaitCursor;

private:
    explicit CProgressDlg(wxWindow* owner);
    void OnIgnore(wxCommandEvent&) {}
    void OnClose(wxCloseEvent& event);
    void OnRedraw(wxTimerEvent&) { Draw(); }
    void Draw();

    int m_nPosition = 0;
    int m_nDrawnPercent = -1;
    int m_nDrawnPixel = -1;
    wxLongLong m_nDrawnAt = 0;  // wxGetUTCTimeMillis of the last draw
    wxTimer m_redraw;

    wxDECLARE_EVENT_TABLE();
};
