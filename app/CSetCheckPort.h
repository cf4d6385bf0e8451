// The switch-port dialog: a board and the pin its boot loader samples after
// reset. Ends with 0 when cancelled, else the encoded choice.
#pragma once

#include <wx/choice.h>
#include <wx/dialog.h>

class CSetCheckPort : public wxDialog {
public:
    // `device` is the main window's device index; it preselects the board.
    CSetCheckPort(wxWindow* parent, int device);

    wxChoice* m_comboDevice = nullptr;
    wxChoice* m_comboPort = nullptr;

private:
    void RefillPortList();
    void OnSelchangeDevice(wxCommandEvent&);
    void OnIgnore(wxCommandEvent&) {}
    void OnClose(wxCloseEvent&);
    void OnCancel(wxCommandEvent&);
    void OnSet(wxCommandEvent&);

    wxDECLARE_EVENT_TABLE();
};
