// Finding a switch-port pin by its name in the dialog's pin lists.
#pragma once

#include <optional>
#include <string>

#include "programming/SwitchPortPins.h"

// The choice of the first device entry of the dialog that offers the pin.
// Case-insensitive: "pd2" is PD2. Nothing for a name no list offers.
std::optional<SwitchPortChoice> FindSwitchPortPin(const std::string& name);
