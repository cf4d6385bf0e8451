// The window's core with the command line's hooks: message boxes and the
// progress display go to a CliOutput, the device list holds the --port entry,
// and the message pump waits on the open port for real time to pass, so that
// timer 1 ticks every 100 ms as in the window.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "cli/CliOutput.h"
#include "programming/QuellmarkCore.h"

class CCliHost : public CQuellmarkCore {
public:
    // Reads ./Kelvane.ini for the COM names; never writes it.
    explicit CCliHost(CliOutput& output);

    // The entry that identification opens: a list entry's text or a device path.
    void SelectEntry(const std::string& text);
    void SetRunFromReset(bool run) { m_bRunFromReset = run; }

    const std::vector<DeviceEntry>& DeviceList() const { return m_deviceList; }
    // How many messages the runs have shown.
    int MessageCount() const { return m_nMessages; }

    // ---- hooks ----
    void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) override;
    void PumpMessage() override;
    void FillDeviceList(const std::vector<DeviceEntry>& entries) override;
    std::string SelectedDeviceText() override;
    int SelectedDeviceItem() override;
    bool IsRunFromResetChecked() override { return m_bRunFromReset; }
    void EnableMainWindow(bool) override {}
    std::unique_ptr<ProgressDisplay> CreateProgressDlg(int total, const std::string& caption) override;
    // The command line has no dialog: its switch-port run is given the choice.
    int RunSwitchPortDialog() override { return 0; }
    void GetRestoredWindowPosition(int32_t& left, int32_t& top) override { left = top = 0; }
    // SIGINT, SIGTERM or SIGHUP ends a run after the page or block in flight.
    bool InterruptRequested() override;

private:
    using Clock = std::chrono::steady_clock;

    void WaitUntil(Clock::time_point deadline);

    CliOutput& m_output;
    std::vector<DeviceEntry> m_deviceList;
    int m_nSelected = -1;
    bool m_bRunFromReset = false;
    int m_nMessages = 0;
    Clock::time_point m_nextTick;
};
