// Finding a switch-port pin by its name in the dialog's pin lists.
#pragma once

#include <optional>
#include <string>

struct SwitchPortPin {
    int deviceEntry;  // the first device entry of the dialog that offers the pin
    int portIndex;    // its place in that entry's list: the byte sent to the board
};

// Case-insensitive: "pd2" is PD2. Nothing for a name no list offers.
std::optional<SwitchPortPin> FindSwitchPortPin(const std::string& name);
