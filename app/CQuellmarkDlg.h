// The one window of the tool: device choice, the FLASH and EEPROM groups,
// the erase modes and the program buttons. The operations themselves are the
// UI-free CQuellmarkCore; this class gives them widgets, the event loop and
// the message boxes.
#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/OpenDialogs.h"
#include "app/WindowManagerHints.h"
#include "programming/QuellmarkCore.h"

class wxEventLoopSource;

class CQuellmarkDlg : public wxDialog, public CQuellmarkCore {
public:
    explicit CQuellmarkDlg(wxWindow* parent = nullptr);
    ~CQuellmarkDlg() override;

    // ---- file selection and range display ----
    void OnBrowseFlash();
    void OnBrowseEeprom();
    int ShowFlashRange(const std::string& path);
    int ShowEepromRange(const std::string& path);
    enum class RangeKind { Flash, Eeprom };
    void ShowRangeExceeded(const std::string& path, RangeKind kind);

    // ---- hooks of the core ----
    void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) override;
    void PumpMessage() override;
    void DispatchPending() override;
    void FillDeviceList(const std::vector<DeviceEntry>& entries) override;
    std::string SelectedDeviceText() override;
    int SelectedDeviceItem() override;
    bool IsRunFromResetChecked() override;
    void EnableMainWindow(bool enable) override;
    std::unique_ptr<ProgressDisplay> CreateProgressDlg(int total, const std::string& caption) override;
    int RunSwitchPortDialog() override;
    void GetRestoredWindowPosition(int32_t& left, int32_t& top) override;

    wxIcon m_hIcon;
    wxTextCtrl* m_editFlashFile = nullptr;
    wxStaticText* m_staticFlashStart = nullptr;
    wxStaticText* m_staticFlashEnd = nullptr;
    wxCheckBox* m_checkRunFromReset = nullptr;
    wxTextCtrl* m_editEepromFile = nullptr;
    wxStaticText* m_staticEepromStart = nullptr;
    wxStaticText* m_staticEepromEnd = nullptr;
    std::string m_strFlashExt;
    std::string m_strEepromExt;
    wxChoice* m_comboCommDevice = nullptr;
    wxButton* m_buttonSetup = nullptr;
    wxButton* m_buttonDetect = nullptr;
    wxStaticText* m_staticFlashDash = nullptr;
    wxStaticText* m_staticEepromDash = nullptr;
    wxCursor m_hWaitCursor;
    wxButton* m_buttonProgramFlash = nullptr;
    wxButton* m_buttonProgramEeprom = nullptr;
    wxRadioButton* m_radioFlashErase[3] = {};   // 1023 page, 1024 full, 1025 overwrite
    wxRadioButton* m_radioEepromErase[2] = {};  // 1026 full, 1027 overwrite
    wxRadioButton* m_radioFlashNone = nullptr;  // checked for a stored mode outside 0..2

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnSysCommand(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnSelchangeDeviceEvent(wxCommandEvent& event);
    void ShowSelectedDeviceTip();
    // Runs one long operation from its button, then carries out a close
    // request that arrived while it ran.
    template <typename Operation> void RunOperation(Operation operation);
    void CloseOnStopSignal();
    void CloseWindow();
    // Linux: the open port as a source of the event loop, for waits that
    // run the loop (no X connection to poll); nothing on Windows.
    void WatchLinkFd();
    void StopWatchingLinkFd();

    static constexpr int kTickMs = 100;  // timer 1's period
    wxTimer m_timer;
    bool m_bInitialized = false;
    bool m_bStarting = false;      // inside OnInitDialog: the window's own loop does not run yet
    bool m_bCloseRequested = false;
    bool m_bInOperation = false;   // from the button to the operation's last message
    bool m_bAboutInSystemMenu = false;  // else in the context menu
    wxMenu* m_pContextMenu = nullptr;  // while the context menu is up
    wxEventLoopSource* m_pLinkSource = nullptr;
    int m_nWatchedFd = -1;
    std::unique_ptr<DisabledCloseWatch> m_pCloseWatch;
    OpenDialogs m_openDialogs;

    wxDECLARE_EVENT_TABLE();
};
