// The About box: the icon, the name and version, and an OK button.
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    CAboutDlg();
};
