#include "app/CQuellmarkApp.h"

#include <cstdio>
#include <cstring>

#include <wx/log.h>

#include "app/CQuellmarkDlg.h"
#include "app/ToolkitTuning.h"
#include "res/Revision.h"
#include "res/Version.h"
#include "platform/ProcessSignals.h"

wxIMPLEMENT_APP_NO_MAIN(CQuellmarkApp);

bool CQuellmarkApp::OnInit() {
    // One copy at a time; a second copy ends silently.
    m_hMutex = std::make_unique<SingleInstance>();
    if (m_hMutex->AnotherRunning()) return false;
    TurnOnVisualStyles();

    CQuellmarkDlg dialog;
    SetTopWindow(&dialog);
    dialog.ShowModal();
    SetTopWindow(nullptr);
    // The dialog was the whole application: end here.
    return false;
}

int CQuellmarkApp::OnExit() {
    m_hMutex.reset();  // releases the lock so that a new copy can start at once
    return wxApp::OnExit();
}

int main(int argc, char** argv) {
    // Answered before wxWidgets starts: GTK needs a display, and the version
    // must be readable without one (over ssh, in a package check).
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf(kVersionFormat, "Tavrin", TAVRIN_REVISION);
        return 0;
    }
    // Before anything is opened: a closed standard stream would otherwise
    // become the serial port.
    EnsureStandardStreams();
    CatchStopSignals();
    // Log messages go to stderr: a modal log box would be a window of its own.
    wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxEntryStart(argc, argv)) return 255;  // no display
    wxTheApp->CallOnInit();
    const int code = wxTheApp->OnExit();
    wxEntryCleanup();
    return code;
}
