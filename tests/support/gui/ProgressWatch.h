// Watches the progress windows of the runs: which appeared (with their
// caption and whether the main window was disabled by then) and which have
// been deleted, whatever happens between.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>

#include "app/CProgressDlg.h"

class ProgressWatch : public wxEventFilter {
public:
    struct Shown {
        const wxObject* window;
        std::string caption;
        bool ownerEnabled;
    };
    std::vector<Shown> shown;
    std::vector<const wxObject*> deleted;
    // Called as each progress window shows, from inside the run.
    std::function<void(CProgressDlg&)> onShown;

    ProgressWatch() { wxEvtHandler::AddFilter(this); }
    ~ProgressWatch() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_SHOW) {
            auto* dialog = dynamic_cast<CProgressDlg*>(event.GetEventObject());
            if (dialog && static_cast<wxShowEvent&>(event).IsShown()) {
                shown.push_back({dialog, dialog->GetTitle().utf8_string(),
                                 dialog->GetParent() && dialog->GetParent()->IsEnabled()});
                if (onShown) onShown(*dialog);
            }
        } else if (event.GetEventType() == wxEVT_DESTROY) {
            // Sent from the destructor: the object is known by its address only.
            const wxObject* window = event.GetEventObject();
            if (std::any_of(shown.begin(), shown.end(), [window](const Shown& s) { return s.window == window; }))
                deleted.push_back(window);
        }
        return Event_Skip;
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const Shown& s : shown) out.push_back(s.caption);
        return out;
    }
};

// The progress windows that exist and are not yet marked for deletion.
inline std::vector<CProgressDlg*> LiveProgressDialogs() {
    std::vector<CProgressDlg*> out;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CProgressDlg*>(window); dialog && !wxPendingDelete.Member(dialog))
            out.push_back(dialog);
    return out;
}

// Every progress window still in existence, marked for deletion or not.
inline size_t ProgressDialogCount() {
    return std::count_if(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                         [](wxWindow* w) { return dynamic_cast<CProgressDlg*>(w) != nullptr; });
}
