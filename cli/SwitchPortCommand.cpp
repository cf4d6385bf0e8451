// The "設定..." button with the dialog answered from --pin.
#include "cli/Commands.h"
#include "cli/SwitchPortPin.h"
#include "programming/SwitchPortPins.h"

RunOutcome RunSwitchPort(const CliOptions& options, CCliHost& host) {
    host.SelectEntry(options.port);
    const std::optional<SwitchPortPin> pin = FindSwitchPortPin(options.pin);
    // The option parser accepts only the pins the dialog offers.
    if (!pin) return {RunEnd::Cancelled};
    host.SetSwitchPortChoice(EncodeSwitchPortResult(pin->deviceEntry, pin->portIndex));
    return host.SetSwitchPort();
}
