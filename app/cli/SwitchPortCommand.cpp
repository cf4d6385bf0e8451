// The "設定..." button with the dialog answered from --pin.
#include "app/cli/Commands.h"
#include "app/cli/SwitchPortPin.h"
#include "programming/SwitchPortPins.h"

namespace {
// The board's reply held the setting that was sent.
constexpr char kSettingDone[] = "設定終了";
}  // namespace

bool RunSwitchPort(const CliOptions& options, CCliHost& host) {
    host.SelectEntry(options.port);
    const std::optional<SwitchPortPin> pin = FindSwitchPortPin(options.pin);
    if (!pin) return false;
    host.SetSwitchPortChoice(EncodeSwitchPortResult(pin->deviceEntry, pin->portIndex));
    host.SetSwitchPort();
    return host.MessageCount() > 0 && host.LastMessage() == kSettingDone;
}
