// The modal dialogs that are open over the main window: its message boxes,
// the About box, the switch-port dialog and the file chooser. Each runs a
// loop of its own that ends only when the dialog does; the window's close
// cannot end the process while one of them waits for a person.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

class OpenDialogs : public wxModalDialogHook {
public:
    // Records every dialog shown modally from now on, except `window` itself.
    explicit OpenDialogs(wxDialog& window);
    ~OpenDialogs() override;
    OpenDialogs(const OpenDialogs&) = delete;
    OpenDialogs& operator=(const OpenDialogs&) = delete;

    // Closes the innermost open dialog as its close button would (the file
    // chooser and the switch-port dialog answer cancel, a box and the About
    // box OK); false when none is open. One at a time: wxWidgets ends only
    // the loop that is running, the innermost one; told to end an outer
    // loop it does nothing, and that dialog would stay open for good. The
    // dialog under it is closed by the next call, once its loop runs again.
    bool CloseInnermost();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    wxDialog& m_window;
    // Weak: a dialog that another hook answered without showing it gets no
    // Exit, and is forgotten when it is destroyed.
    std::vector<wxWeakRef<wxDialog>> m_open;
};
