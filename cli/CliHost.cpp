#include "cli/CliHost.h"

#include <algorithm>

#include "platform/ProcessSignals.h"
#include "programming/SettingsFile.h"
#include "programming/DeviceTable.h"

namespace {

constexpr std::chrono::milliseconds kTick(100);  // timer 1

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

class CliProgress : public ProgressDisplay {
public:
    CliProgress(CliOutput& output, std::string caption, int total)
        : m_output(output), m_strCaption(std::move(caption)), m_nTotal(total) {
        m_output.ProgressOpen(m_strCaption, m_nTotal);
    }
    ~CliProgress() override { m_output.ProgressClose(); }
    void SetProgress(int position) override { m_output.Progress(m_strCaption, position, m_nTotal); }

private:
    CliOutput& m_output;
    std::string m_strCaption;
    int m_nTotal;
};

}  // namespace

CCliHost::CCliHost(CliOutput& output) : m_output(output), m_nextTick(Clock::now() + kTick) {
    m_strIniPath = SettingsFilePath();
    m_link.SetIniPath(m_strIniPath);
}

void CCliHost::SelectEntry(const std::string& text) {
    // A board's name carries its row as the window's list does; anything else is a port.
    FillDeviceList({{text, DeviceRowNamed(text)}});
}

void CCliHost::ShowMessage(const std::string& text, MessageIcon icon, MessageId id) {
    ++m_nMessages;
    m_output.Message(text, icon, id);
}

// One pass of a wait: a due tick is dispatched at once; otherwise the pass
// sleeps until data arrives on the open port or the next tick is due.
void CCliHost::PumpMessage() {
    const Clock::time_point now = Clock::now();
    if (now >= m_nextTick) {
        // Ticks missed while the process could not run are not made up, as
        // with a window timer.
        m_nextTick += kTick;
        if (m_nextTick <= now) m_nextTick = now + kTick;
        OnTimerTick();
        return;
    }
    WaitUntil(m_nextTick);
}

void CCliHost::WaitUntil(Clock::time_point deadline) { m_link.WaitReceive(MillisecondsUntil(deadline)); }

bool CCliHost::InterruptRequested() { return StopRequested(); }

void CCliHost::FillDeviceList(const std::vector<DeviceEntry>& entries) {
    m_deviceList = entries;
    m_nSelected = entries.empty() ? -1 : 0;
}

std::string CCliHost::SelectedDeviceText() { return m_nSelected >= 0 ? m_deviceList[m_nSelected].text : ""; }

int CCliHost::SelectedDeviceItem() { return m_nSelected >= 0 ? m_deviceList[m_nSelected].item : -1; }

std::unique_ptr<ProgressDisplay> CCliHost::CreateProgressDlg(int total, const std::string& caption) {
    return std::make_unique<CliProgress>(m_output, caption, total);
}
