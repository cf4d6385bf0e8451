#include "app/ToolkitTuning.h"

#include <windows.h>
#include <uxtheme.h>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/window.h>

// The common controls draw themselves; nothing to turn off.
void TurnOffAnimations() {}

// There is no display connection to wait on: the reply wait sleeps on the
// port's receive event and the thread's message queue together.
int DisplayConnectionFd() { return -1; }

// A Windows combo box does not measure its rows when it is enabled.
void MeasureShownRowOnly(wxWindow&) {}

// TrackPopupMenu runs its own loop; EndMenu ends the menu this thread shows.
void CancelPopupMenu(wxMenu&) { EndMenu(); }

// The non-client area, the controls and web content: STAP_ALLOW_NONCLIENT,
// STAP_ALLOW_CONTROLS and STAP_ALLOW_WEBCONTENT together.
void TurnOnVisualStyles() { SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT); }

// wxWidgets hands the system menu out as a wxMenu whose items send ordinary
// menu events to the window: the window's EVT_MENU handler for `id` runs.
bool AppendToSystemMenu(wxTopLevelWindow& window, int id, const wxString& text) {
    wxMenu* menu = window.MSWGetSystemMenu();
    if (!menu) return true;  // no system menu: nothing to add, and no other place for it either
    if (text.empty()) return true;
    menu->AppendSeparator();
    menu->Append(id, text);
    return true;
}

// MessageBoxW with the owner, the caption and MB_ICONWARNING, MB_ICONERROR or
// MB_ICONINFORMATION.
void ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style) {
    wxMessageDialog box(parent, text, caption, style);
    box.ShowModal();
}

// The common file dialog already matches as Windows does.
std::string ChooserPattern(const std::string& pattern) { return pattern; }
