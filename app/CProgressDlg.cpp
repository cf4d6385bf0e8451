#include "app/CProgressDlg.h"

#include <algorithm>
#include <string>

#include <wx/app.h>

#include "app/DialogLayout.h"
#include "app/Resource.h"
#include "app/WindowManagerHints.h"
#include "programming/ProgressPercent.h"

wxBEGIN_EVENT_TABLE(CProgressDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CProgressDlg::OnIgnore)
    EVT_BUTTON(wxID_CANCEL, CProgressDlg::OnIgnore)
    EVT_CLOSE(CProgressDlg::OnClose)
    EVT_TIMER(wxID_ANY, CProgressDlg::OnRedraw)
wxEND_EVENT_TABLE()

namespace {

// Each redraw is a whole GTK frame of the window, about 1 ms of CPU under a
// software-rendered X server whatever changed, and in a short run those
// frames were a third of the window's CPU. Five a second still move the bar
// in small steps (about 15 px of the 348 px bar in the shortest whole-Flash
// run) and take a fifth off the window's CPU in such a run.
constexpr long kRedrawIntervalMs = 200;

class WxProgressDisplay : public ProgressDisplay {
public:
    explicit WxProgressDisplay(CProgressDlg* dialog) : m_dialog(dialog) {}
    ~WxProgressDisplay() override { m_dialog->Destroy(); }
    void SetProgress(int position) override { m_dialog->SetProgress(position); }

private:
    CProgressDlg* m_dialog;
};
}  // namespace

CProgressDlg::CProgressDlg(wxWindow* owner) : m_hWaitCursor(wxCURSOR_WAIT), m_redraw(this) {
    // Caption without system menu: no close box, and no minimise or maximise
    // box either (a minimised progress window hid the run and its owner).
    // Stays above the main window.
    wxDialog::Create(owner, wxID_ANY, "Dialog", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSTAY_ON_TOP);
    SetFont(DialogFont(8, "MS Shell Dlg"));
    SetClientSize(DluSize(this, 223, 52));
    m_progress = new wxGauge(this, IDC_PROGRESS, 100, DluPos(this, 12, 28), DluSize(this, 199, 11),
                             wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_percent = new wxGenericStaticText(this, IDC_STATIC_PERCENT, U8("スタティック"),
                                        DluPos(this, 53, 10), DluSize(this, 118, 10),
                                        wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    SetCursor(m_hWaitCursor);
    m_progress->SetCursor(m_hWaitCursor);
    m_percent->SetCursor(m_hWaitCursor);
    m_percent->SetLabel(wxEmptyString);
    // The theme's colours, looked up once: every repaint makes a drawing
    // context for the window and for the label, each of which would read them
    // from a GTK style context again. The window's own are set after its
    // children exist, so that none of them inherits an explicit colour.
    m_percent->SetForegroundColour(m_percent->GetForegroundColour());
    m_percent->SetBackgroundColour(GetBackgroundColour());
    SetForegroundColour(GetForegroundColour());
    SetBackgroundColour(GetBackgroundColour());
    CentreOnParent();
}

std::unique_ptr<ProgressDisplay> CProgressDlg::Create(wxWindow* owner, int total, const std::string& caption) {
    auto* dialog = new CProgressDlg(owner);
    dialog->SetTitle(wxString::FromUTF8(caption));
    dialog->m_nTotal = total;
    dialog->m_progress->SetRange(total > 0 ? total : 1);
    dialog->Show();
    OfferOnlyMoveAndClose(*dialog, false);
    return std::make_unique<WxProgressDisplay>(dialog);
}

void CProgressDlg::SetProgress(int position) {
    m_nPosition = position;
    const wxLongLong since = wxGetUTCTimeMillis() - m_nDrawnAt;
    if (m_nDrawnPixel < 0 || since >= kRedrawIntervalMs) {
        Draw();
    } else if (!m_redraw.IsRunning()) {
        // Shown when the interval is over, then with the latest position.
        m_redraw.StartOnce(static_cast<int>(kRedrawIntervalMs - since.ToLong()));
    }
}

void CProgressDlg::ShowLatest() {
    if (m_redraw.IsRunning()) Draw();
}

void CProgressDlg::Draw() {
    m_redraw.Stop();
    m_nDrawnAt = wxGetUTCTimeMillis();
    // The label changes only with the percentage; formatting it anew at every
    // draw cost more than the comparison of two numbers.
    const int percent = ProgressPercent(m_nPosition, m_nTotal);
    if (percent != m_nDrawnPercent) {
        m_nDrawnPercent = percent;
        m_percent->SetLabel(std::to_string(percent) + "%");
    }
    // The bar moves only when the position reaches another pixel.
    const int width = std::max(1, m_progress->GetClientSize().x);
    const int range = std::max(1, m_progress->GetRange());
    const int pixel = static_cast<int>(int64_t{m_nPosition} * width / range);
    if (pixel != m_nDrawnPixel) {
        m_nDrawnPixel = pixel;
        m_progress->SetValue(m_nPosition);
    }
}

CProgressDlg* CProgressDlg::Current() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CProgressDlg*>(window); dialog && !wxPendingDelete.Member(dialog))
            return dialog;
    return nullptr;
}

void CProgressDlg::KeepAbove(bool above) {
    SetWindowStyleFlag(above ? GetWindowStyleFlag() | wxSTAY_ON_TOP : GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
}

void CProgressDlg::OnClose(wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
}
