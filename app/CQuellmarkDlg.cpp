#include "app/CQuellmarkDlg.h"

#include <chrono>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "app/CAboutDlg.h"
#include "app/CProgressDlg.h"
#include "app/CSetCheckPort.h"
#include "app/DialogLayout.h"
#include "app/DisplayText.h"
#include "app/Resource.h"
#include "app/ToolkitTuning.h"
#include "res/Version.h"
#include "platform/ProcessSignals.h"
#include "programming/SettingsFile.h"
#include "programming/EraseMode.h"
#include "res/bitmap130.xpm"
#include "res/icon128.xpm"
#include "res/icon129.xpm"

namespace {
constexpr int kTimerId = 1;
}  // namespace

wxBEGIN_EVENT_TABLE(CQuellmarkDlg, wxDialog)
    EVT_INIT_DIALOG(CQuellmarkDlg::OnInitDialog)
    EVT_CONTEXT_MENU(CQuellmarkDlg::OnContextMenu)
    EVT_MENU(IDM_ABOUTBOX, CQuellmarkDlg::OnSysCommand)
    EVT_BUTTON(wxID_OK, CQuellmarkDlg::OnCommand)
    EVT_BUTTON(wxID_CANCEL, CQuellmarkDlg::OnCommand)
    EVT_CLOSE(CQuellmarkDlg::OnClose)
    EVT_BUTTON(IDC_BUTTON_BROWSE_FLASH, CQuellmarkDlg::OnCommand)
    EVT_BUTTON(IDC_BUTTON_PROGRAM_FLASH, CQuellmarkDlg::OnCommand)
    EVT_BUTTON(IDC_BUTTON_BROWSE_EEPROM, CQuellmarkDlg::OnCommand)
    EVT_BUTTON(IDC_BUTTON_PROGRAM_EEPROM, CQuellmarkDlg::OnCommand)
    EVT_BUTTON(IDC_BUTTON_SETUP, CQuellmarkDlg::OnCommand)
    EVT_BUTTON(IDC_BUTTON_DETECT, CQuellmarkDlg::OnCommand)
    EVT_TIMER(kTimerId, CQuellmarkDlg::OnTimer)
    EVT_CHOICE(IDC_COMBO_COMM_DEVICE, CQuellmarkDlg::OnSelchangeDeviceEvent)
    EVT_RADIOBUTTON(IDC_RADIO_FLASH_PAGE_ERASE, CQuellmarkDlg::OnCommand)
    EVT_RADIOBUTTON(IDC_RADIO_FLASH_FULL_ERASE, CQuellmarkDlg::OnCommand)
    EVT_RADIOBUTTON(IDC_RADIO_FLASH_OVERWRITE, CQuellmarkDlg::OnCommand)
    EVT_RADIOBUTTON(IDC_RADIO_EEPROM_FULL_ERASE, CQuellmarkDlg::OnCommand)
    EVT_RADIOBUTTON(IDC_RADIO_EEPROM_OVERWRITE, CQuellmarkDlg::OnCommand)
wxEND_EVENT_TABLE()

CQuellmarkDlg::CQuellmarkDlg(wxWindow* parent)
    : m_hIcon(icon128_xpm), m_hWaitCursor(wxCURSOR_WAIT), m_timer(this, kTimerId), m_openDialogs(*this) {
    // Pop-up with caption, system menu and minimize box; fixed size.
    wxDialog::Create(parent, wxID_ANY, U8(kMainCaption), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    SetFont(DialogFont(10, "MS UI Gothic"));
    FitDialogUnits(this, {{"通信デバイス", 42},
                          {"ブートローダ", 42},
                          {"ファイル", 26},
                          {"プログラム領域", 55},
                          {"ページ消去", 52, true},
                          {"全消去", 52, true},
                          {"上書き", 50, true},
                          {"プログラム終了後、リセットベクタから実行", 154, true}});
    SetClientSize(DluSize(this, 231, 270));
    CreateControls();
    // Enter and Esc do not close the window: no default and no cancel button.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    // No window of this tool handles idle or update-UI events, and during a
    // run the loop goes idle after every reply byte: sending those events
    // to every control each time cost most of the window's CPU.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    TurnOffAnimations();
    // The window is disabled while an operation runs; the window manager's
    // close request is then held and carried out when the operation ends.
    m_pCloseWatch = std::make_unique<DisabledCloseWatch>(*this, [this] {
        if (m_bInOperation) m_bCloseRequested = true;
    });
}

CQuellmarkDlg::~CQuellmarkDlg() {
    StopWatchingLinkFd();
}

void CQuellmarkDlg::CreateControls() {
    auto label = [this](const char* text, int x, int y, int cx, int cy, long style = 0, int id = wxID_ANY) {
        auto* control = new wxStaticText(this, id, U8(text), DluPos(this, x, y), DluSize(this, cx, cy),
                                         style | wxST_NO_AUTORESIZE);
        return style & wxALIGN_CENTRE_HORIZONTAL ? control : FitText(control);
    };
    auto button = [this](int id, const char* text, int x, int y, int cx, int cy) {
        return new wxButton(this, id, U8(text), DluPos(this, x, y), DluSize(this, cx, cy));
    };
    auto group = [this](const char* text, int x, int y, int cx, int cy) {
        new wxStaticBox(this, wxID_ANY, U8(text), DluPos(this, x, y), DluSize(this, cx, cy));
    };
    auto edit = [this](int id, int x, int y, int cx, int cy) {
        return new wxTextCtrl(this, id, wxEmptyString, DluPos(this, x, y), DluSize(this, cx, cy));
    };
    auto radio = [this](int id, const char* text, int x, int y, int cx, int cy, long style) {
        return FitText(new wxRadioButton(this, id, U8(text), DluPos(this, x, y), DluSize(this, cx, cy), style));
    };
    const long centred = wxALIGN_CENTRE_HORIZONTAL;

    group("設定", 6, 10, 217, 64);
    wxStaticText* deviceLabel = label("通信デバイス", 16, 28, 39, 8);
    m_comboCommDevice = new wxChoice(this, IDC_COMBO_COMM_DEVICE, DluPos(this, 58, 26),
                                     wxSize(DluSize(this, 109, 0).x, -1));
    MeasureShownRowOnly(*m_comboCommDevice);
    CentreLabelOn(deviceLabel, m_comboCommDevice);
    m_buttonDetect = button(IDC_BUTTON_DETECT, "検出", 174, 24, 40, 18);
    wxStaticText* bootLoaderLabel = label("ブートローダ", 16, 52, 37, 8);
    m_buttonSetup = button(IDC_BUTTON_SETUP, "設定...", 58, 47, 40, 18);
    CentreLabelOn(bootLoaderLabel, m_buttonSetup);

    group("FLASH", 6, 79, 217, 93);
    wxStaticText* flashFileLabel = label("ファイル", 16, 99, 21, 8);
    m_editFlashFile = edit(IDC_EDIT_FLASH_FILE, 42, 97, 138, 13);
    CentreLabelOn(flashFileLabel, m_editFlashFile);
    button(IDC_BUTTON_BROWSE_FLASH, "参照...", 188, 95, 26, 18);
    label("プログラム領域", 20, 121, 45, 8);
    m_staticFlashStart = label("00000", 75, 121, 28, 8, centred, IDC_STATIC_FLASH_START);
    m_staticFlashDash = label("-", 104, 121, 8, 8, centred, IDC_STATIC_FLASH_DASH);
    m_staticFlashEnd = label("88888", 113, 121, 28, 8, centred, IDC_STATIC_FLASH_END);
    m_radioFlashErase[0] = radio(IDC_RADIO_FLASH_PAGE_ERASE, "ページ消去", 20, 136, 50, 10, wxRB_GROUP);
    m_radioFlashErase[1] = radio(IDC_RADIO_FLASH_FULL_ERASE, "全消去", 72, 136, 38, 10, 0);
    m_radioFlashErase[2] = radio(IDC_RADIO_FLASH_OVERWRITE, "上書き", 124, 136, 37, 10, 0);
    // A GTK radio group always has one button checked; this hidden member
    // holds the check when the stored mode matches none of the three.
    m_radioFlashNone = new wxRadioButton(this, wxID_ANY, wxEmptyString);
    m_radioFlashNone->Hide();
    m_checkRunFromReset = FitText(new wxCheckBox(this, IDC_CHECK_RUN_FROM_RESET,
                                                 U8("プログラム終了後、リセットベクタから実行"),
                                                 DluPos(this, 20, 152), DluSize(this, 138, 10)));
    m_buttonProgramFlash = button(IDC_BUTTON_PROGRAM_FLASH, "プログラム", 174, 140, 40, 18);

    group("EEPROM", 6, 177, 217, 78);
    wxStaticText* eepromFileLabel = label("ファイル", 16, 197, 21, 8);
    m_editEepromFile = edit(IDC_EDIT_EEPROM_FILE, 42, 195, 138, 13);
    CentreLabelOn(eepromFileLabel, m_editEepromFile);
    button(IDC_BUTTON_BROWSE_EEPROM, "参照...", 188, 193, 26, 18);
    label("プログラム領域", 20, 219, 45, 8);
    m_staticEepromStart = label("00000", 75, 219, 24, 8, centred, IDC_STATIC_EEPROM_START);
    m_staticEepromDash = label("-", 104, 219, 8, 8, centred, IDC_STATIC_EEPROM_DASH);
    m_staticEepromEnd = label("88888", 117, 219, 24, 8, centred, IDC_STATIC_EEPROM_END);
    m_radioEepromErase[0] = radio(IDC_RADIO_EEPROM_FULL_ERASE, "全消去", 20, 234, 38, 10, wxRB_GROUP);
    m_radioEepromErase[1] = radio(IDC_RADIO_EEPROM_OVERWRITE, "上書き", 72, 234, 37, 10, 0);
    m_buttonProgramEeprom = button(IDC_BUTTON_PROGRAM_EEPROM, "プログラム", 174, 227, 40, 18);

    new wxStaticBitmap(this, wxID_ANY, wxBitmap(bitmap130_xpm), DluPos(this, 173, 258),
                       DluSize(this, 50, 9));
}

void CQuellmarkDlg::OnInitDialog(wxInitDialogEvent& event) {
    if (m_bInitialized) return;
    m_bInitialized = true;
    m_bStarting = true;
    event.Skip();
    // Timer 1 runs from here rather than from the end: its tick also reads
    // the stop signals, and a box shown while the window starts (a stored
    // file that does not read, a board found twice) must not hold them up.
    // The countdown is 0 until a run's wait sets it, so nothing else changes.
    m_timer.Start(kTickMs);

    // Large and small icon.
    wxIconBundle icons;
    icons.AddIcon(m_hIcon);
    icons.AddIcon(wxIcon(icon129_xpm));
    SetIcons(icons);
    // The About item: in the system menu where there is one to extend.
    m_bAboutInSystemMenu = AppendToSystemMenu(*this, IDM_ABOUTBOX, U8(IDS_ABOUTBOX));

    m_strIniPath = SettingsFilePath();
    m_link.SetIniPath(m_strIniPath);

    SetTitle(GetTitle() + " (x64)");
    LoadSettings();
    m_nDevice = -1;

    switch (m_nFlashErase) {
    case ERASE_PAGE: m_radioFlashErase[0]->SetValue(true); break;
    case ERASE_FULL: m_radioFlashErase[1]->SetValue(true); break;
    case ERASE_OVERWRITE: m_radioFlashErase[2]->SetValue(true); break;
    default: m_radioFlashNone->SetValue(true); break;  // a stored number no button stands for
    }
    m_radioEepromErase[m_nEepromErase == ERASE_FULL ? 0 : 1]->SetValue(true);

    m_strFlashExt = "*.hex;*.srec;*.mot;*.gen";
    m_strEepromExt = "*.hex;*.srec;*.mot;*.eep;*.rom;*.eeprom;*.gen";

    if (m_nPosLeft == -1 || m_nPosTop == -1) CentreOnScreen();
    else Move(m_nPosLeft, m_nPosTop);

    DetectDevices();
    ShowFlashRange(m_strFlashFile);
    ShowEepromRange(m_strEepromFile);

    m_nTimeout = 0;
    m_bStarting = false;
}

void CQuellmarkDlg::OnContextMenu(wxContextMenuEvent&) {
    const wxString text = U8(IDS_ABOUTBOX);
    if (m_bAboutInSystemMenu || text.empty()) return;
    wxMenu menu;
    menu.Append(IDM_ABOUTBOX, text);
    m_pContextMenu = &menu;
    PopupMenu(&menu);
    m_pContextMenu = nullptr;
}

void CQuellmarkDlg::OnSysCommand(wxCommandEvent& event) {
    if ((event.GetId() & ~0xF) != IDM_ABOUTBOX) {
        event.Skip();
        return;
    }
    CAboutDlg about;
    about.ShowModal();
}

void CQuellmarkDlg::OnTimer(wxTimerEvent&) {
    OnTimerTick();
    if (StopRequested()) CloseOnStopSignal();
}

// SIGINT, SIGTERM or SIGHUP: a close request like the window manager's, and
// from then on nothing waits for a person. The dialogs open over the window
// close as their close buttons would, one a tick, then the context menu if
// it is up; the window closes once none of them is left, since only its
// loop running again can end it. A running operation goes on to its end
// (the boot loader is never left inside a command) and the close is carried
// out then; a window still starting closes at the first tick of its own
// loop. Repeated at every tick until the window has closed, so that a
// dialog opened after the signal (the next start-up box, a run's last
// message) closes too.
void CQuellmarkDlg::CloseOnStopSignal() {
    bool dialogOpen = m_openDialogs.CloseInnermost();
    if (!dialogOpen && m_pContextMenu) {
        CancelPopupMenu(*m_pContextMenu);
        dialogOpen = true;
    }
    if (m_bInOperation) m_bCloseRequested = true;
    else if (!m_bStarting && !dialogOpen) Close();
}

void CQuellmarkDlg::OnClose(wxCloseEvent& event) {
    // The window is disabled while an operation runs, so a close request can
    // only come from outside; it is carried out when the operation ends, so
    // that the operation's own countdown keeps running meanwhile.
    if (m_bBusy) {
        m_bCloseRequested = true;
        if (event.CanVeto()) event.Veto();
        return;
    }
    CloseWindow();
}

void CQuellmarkDlg::CloseWindow() {
    m_bCloseRequested = false;
    m_timer.Stop();
    SaveSettings();
    if (IsModal()) EndModal(0);
    else Destroy();
}

template <typename Operation>
void CQuellmarkDlg::RunOperation(Operation operation) {
    m_bInOperation = true;
    operation();
    m_bInOperation = false;
    StopWatchingLinkFd();
    if (m_bCloseRequested && !m_bBusy) CloseWindow();
}

void CQuellmarkDlg::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case IDC_BUTTON_BROWSE_FLASH: OnBrowseFlash(); break;
    case IDC_BUTTON_PROGRAM_FLASH: RunOperation([this] { ProgramFlash(); }); break;
    case IDC_BUTTON_BROWSE_EEPROM: OnBrowseEeprom(); break;
    case IDC_BUTTON_PROGRAM_EEPROM: RunOperation([this] { ProgramEeprom(); }); break;
    case IDC_BUTTON_SETUP: RunOperation([this] { SetSwitchPort(); }); break;
    case IDC_BUTTON_DETECT: DetectDevices(); break;
    case IDC_RADIO_FLASH_PAGE_ERASE: m_nFlashErase = ERASE_PAGE; break;
    case IDC_RADIO_FLASH_FULL_ERASE: m_nFlashErase = ERASE_FULL; break;
    case IDC_RADIO_FLASH_OVERWRITE: m_nFlashErase = ERASE_OVERWRITE; break;
    case IDC_RADIO_EEPROM_FULL_ERASE: m_nEepromErase = ERASE_FULL; break;
    case IDC_RADIO_EEPROM_OVERWRITE: m_nEepromErase = ERASE_OVERWRITE; break;
    default: break;  // IDOK, IDCANCEL: Enter and Esc do nothing
    }
}

void CQuellmarkDlg::OnSelchangeDeviceEvent(wxCommandEvent&) {
    OnSelchangeDevice();
    ShowSelectedDeviceTip();
}

// The list's texts stay the entries' names; the tooltip tells which device
// the selected entry opens (no port is opened to find out).
void CQuellmarkDlg::ShowSelectedDeviceTip() {
    const std::string tip = DescribeSelectedDevice();
    if (tip.empty())
        m_comboCommDevice->UnsetToolTip();
    else
        m_comboCommDevice->SetToolTip(DisplayText(tip));
}

// ---- hooks of the core ----

void CQuellmarkDlg::ShowMessage(const std::string& text, MessageIcon icon, MessageId) {
    // A modal box runs its own loop; the port is not watched meanwhile.
    StopWatchingLinkFd();
    long style = wxOK | wxCENTRE;
    switch (icon) {
    case MessageIcon::Warning: style |= wxICON_WARNING; break;
    case MessageIcon::Error: style |= wxICON_ERROR; break;
    case MessageIcon::Information: style |= wxICON_INFORMATION; break;
    }
    // The progress window of a run stays above every window: a box of the
    // run belongs to it and comes in front of it, with the focus, or the
    // window manager would keep it underneath where nobody sees it.
    CProgressDlg* progress = CProgressDlg::Current();
    if (progress) {
        progress->ShowLatest();
        progress->KeepAbove(false);
    }
    ShowMessageBox(progress ? static_cast<wxWindow*>(progress) : this, DisplayText(text), wxTheApp->GetAppName(),
                   style);
    if (progress) progress->KeepAbove(true);
}

void CQuellmarkDlg::DispatchPending() {
    // What has arrived, and no more: a bounded number, so that a busy X
    // server cannot hold the run up.
    m_lastDispatch = std::chrono::steady_clock::now();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (int i = 0; loop && i < 64 && loop->Pending(); ++i) loop->Dispatch();
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
}

void CQuellmarkDlg::FillDeviceList(const std::vector<DeviceEntry>& entries) {
    m_comboCommDevice->Clear();
    for (const DeviceEntry& e : entries)
        m_comboCommDevice->Append(wxString::FromUTF8(e.text),
                                  reinterpret_cast<void*>(static_cast<intptr_t>(e.item)));
    if (!entries.empty()) m_comboCommDevice->SetSelection(0);
    ShowSelectedDeviceTip();
}

std::string CQuellmarkDlg::SelectedDeviceText() {
    const int sel = m_comboCommDevice->GetSelection();
    if (sel == wxNOT_FOUND) return {};
    return m_comboCommDevice->GetString(sel).utf8_string();
}

int CQuellmarkDlg::SelectedDeviceItem() {
    const int sel = m_comboCommDevice->GetSelection();
    if (sel == wxNOT_FOUND) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(m_comboCommDevice->GetClientData(sel)));
}

bool CQuellmarkDlg::IsRunFromResetChecked() {
    return m_checkRunFromReset->GetValue();
}

void CQuellmarkDlg::EnableMainWindow(bool enable) {
    // Minimised while it was busy (the window manager may allow it): the
    // user gets the window back with the end of the operation.
    if (enable && IsIconized()) Iconize(false);
    if (enable == IsEnabled()) return;
    Enable(enable);
    // The wait cursor shows while an operation runs.
    if (enable) wxEndBusyCursor();
    else wxBeginBusyCursor(&m_hWaitCursor);
}

std::unique_ptr<ProgressDisplay> CQuellmarkDlg::CreateProgressDlg(int total, const std::string& caption) {
    return CProgressDlg::Create(this, total, caption);
}

int CQuellmarkDlg::RunSwitchPortDialog() {
    CSetCheckPort dialog(this, m_nDevice);
    return dialog.ShowModal();
}

void CQuellmarkDlg::GetRestoredWindowPosition(int32_t& left, int32_t& top) {
    // The frame's corner, as the window manager placed it: that is where
    // Move puts the window at the next start. A minimized window keeps the
    // position of its restored rectangle.
    int x = 0, y = 0;
    if (!FrameOrigin(*this, x, y)) GetPosition(&x, &y);
    left = x;
    top = y;
}
