// The "設定..." button with the dialog's choice given by --pin.
#include "cli/Commands.h"
#include "cli/SwitchPortPin.h"
#include "programming/RunRequest.h"

RunOutcome RunSwitchPort(const CliOptions& options, CCliHost& host) {
    host.SelectEntry(options.port);
    const std::optional<SwitchPortChoice> pin = FindSwitchPortPin(options.pin);
    // The option parser accepts only the pins the dialog offers.
    if (!pin) return {RunEnd::Cancelled};
    return PerformRun(host, {RunKind::SwitchPort, {}, ERASE_OVERWRITE, *pin});
}
