// Setting the pin that the boot loader samples after reset to decide whether
// to stay in the boot loader. The board answers with its identity, whose
// byte 7 carries the setting it now holds.
#include "programming/Exchange.h"
#include "programming/Protocol.h"
#include "programming/SwitchPortPins.h"

namespace {
constexpr unsigned kSendCode = 0xA;
constexpr unsigned kReadCode = 0xB;
constexpr int kSettingByte = 7;
}  // namespace

RunOutcome CQuellmarkCore::SetSwitchPort() {
    const int choice = RunSwitchPortDialog();
    if (choice == 0) return {RunEnd::Cancelled};
    return SetSwitchPort(DecodeSwitchPortResult(choice));
}

RunOutcome CQuellmarkCore::SetSwitchPort(const SwitchPortChoice& choice) {
    BeginBusy();
    RunOutcome outcome = RunOutcome::FailedAt(RunStep::Identify);
    if (IdentifyDevice()) {
        // Only the port index goes to the board; the board chosen in the
        // dialog is not compared with the one that answered.
        const uint8_t port = static_cast<uint8_t>(choice.portIndex & 0xFF);
        const uint8_t command[2] = {CMD_SET_SWITCH_PORT, port};
        uint32_t written = 0;
        m_link.DiscardReceived();  // the reply awaited is the one to this command
        if (!m_link.Write(command, sizeof command, &written)) {
            EndBusy();
            ShowCommError(kSendCode);
            outcome = RunOutcome::FailedAt(RunStep::SendSetting);
        } else if (const WaitEnd end = WaitReceived(IDENTITY_LENGTH, CountdownCheck::BeforePoll);
                   end != WaitEnd::Received) {
            m_link.Close();
            // A lost line has been reported by the link.
            if (end == WaitEnd::TimedOut) ShowMessage("通信タイムアウトエラー(0)", MessageIcon::Warning, {MessageCode::Timeout, 0});
            outcome = RunOutcome::FailedAt(RunStep::ReadSetting);
        } else {
            uint8_t reply[IDENTITY_LENGTH] = {};
            uint32_t count = 0;
            if (!m_link.Read(reply, sizeof reply, &count)) {
                ShowCommError(kReadCode);
                outcome = RunOutcome::FailedAt(RunStep::ReadSetting);
            } else {
                const bool done = (reply[kSettingByte] & 0x0F) == port;
                // Both verdicts are information boxes: only the outcome tells them apart.
                ShowMessage(done ? "設定終了" : "設定失敗", MessageIcon::Information,
                            {done ? MessageCode::SwitchPortSet : MessageCode::SwitchPortFailed});
                outcome = done ? RunOutcome::Success() : RunOutcome::FailedAt(RunStep::Confirm);
            }
        }
    }
    EndBusy();
    m_link.Close();
    return outcome;
}
