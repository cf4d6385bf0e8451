/*
 * Shows how far a run has come in a modeless dialog that the user cannot dismiss. The factory
 * builds the window, sets its range and hands back a small display object; positions pass through
 * that object to the label and the gauge, and its destruction takes the window down. Button
 * commands are swallowed and close requests vetoed where a veto is possible, so the window's life
 * follows the display object's.
 */
#include "programming/CProgressDlg.h"

#include "app/DialogLayout.h"
#include "app/Resource.h"
#include "programming/ProgressPercent.h"

wxBEGIN_EVENT_TABLE(CProgressDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CProgressDlg::OnIgnore)
    EVT_BUTTON(wxID_CANCEL, CProgressDlg::OnIgnore)
    EVT_CLOSE(CProgressDlg::OnClose)
wxEND_EVENT_TABLE()

namespace {
class WxProgressDisplay : public ProgressDisplay {
public:
    explicit WxProgressDisplay(CProgressDlg* dialog) : m_dialog(dialog) {}
    // Destroy() instead of delete: wxWidgets puts off deleting a top-level window until its
    // pending events are handled.
    ~WxProgressDisplay() override { m_dialog->Destroy(); }
    void SetProgress(int position) override { m_dialog->SetProgress(position); }

private:
    CProgressDlg* m_dialog;
};
}  // namespace

CProgressDlg::CProgressDlg(wxWindow* owner) : m_hWaitCursor(wxCURSOR_WAIT) {
    // Caption without system menu: no close box. Stays above the main window.
    wxDialog::Create(owner, wxID_ANY, "Dialog", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSTAY_ON_TOP);
    SetFont(DialogFont(8, "MS Shell Dlg"));
    SetClientSize(DluSize(this, 223, 52));
    m_progress = new wxGauge(this, IDC_PROGRESS, 100, DluPos(this, 12, 28), DluSize(this, 199, 11),
                             wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_percent = new wxStaticText(this, IDC_STATIC_PERCENT, U8("スタティック"), DluPos(this, 53, 10),
                                 DluSize(this, 118, 10), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // With wxID_NONE, Esc is not translated into a button press.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    SetCursor(m_hWaitCursor);
    m_progress->SetCursor(m_hWaitCursor);
    m_percent->SetCursor(m_hWaitCursor);
    m_percent->SetLabel(wxEmptyString);
    CentreOnParent();
}

std::unique_ptr<ProgressDisplay> CProgressDlg::Create(wxWindow* owner, int total, const std::string& caption) {
    auto* dialog = new CProgressDlg(owner);
    dialog->SetTitle(wxString::FromUTF8(caption));
    dialog->m_nTotal = total;
    // A total of 0 or less still gives the gauge a range of 1, while m_nTotal keeps the value as
    // passed for the percentage.
    dialog->m_progress->SetRange(total > 0 ? total : 1);
    dialog->Show();
    return std::make_unique<WxProgressDisplay>(dialog);
}

void CProgressDlg::SetProgress(int position) {
    m_percent->SetLabel(wxString::Format("%d%%", ProgressPercent(position, m_nTotal)));
    m_progress->SetValue(position);
}

void CProgressDlg::OnClose(wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
}
