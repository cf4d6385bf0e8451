// The progress window of a programming run: modeless, on top, no close box,
// the memory's name as caption, a percentage and a bar. Nothing dismisses it
// but the run that made it.
#pragma once

#include <memory>
#include <string>

#include <wx/cursor.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "programming/QuellmarkCore.h"

class CProgressDlg : public wxDialog {
public:
    // Creates, captions and shows the window over `owner`; the returned
    // display destroys it when it goes.
    static std::unique_ptr<ProgressDisplay> Create(wxWindow* owner, int total, const std::string& caption);

    void SetProgress(int position);

    wxGauge* m_progress = nullptr;
    wxStaticText* m_percent = nullptr;
    int32_t m_nTotal = 0;
    wxCursor m_hWaitCursor;

private:
    explicit CProgressDlg(wxWindow* owner);
    void OnIgnore(wxCommandEvent&) {}
    void OnClose(wxCloseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
