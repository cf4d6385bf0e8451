// The pins a boot loader can sample as its switch port, per board, and the
// encoding of the switch-port dialog's result.
#pragma once

#include <vector>

// Boards in the dialog's device list, in DeviceTable row order (rows 1..4).
constexpr int SWITCH_PORT_DEVICES = 4;

// Pin names offered for device entry `entry` (0..3); empty for any other.
const std::vector<const char*>& SwitchPortNames(int entry);
// The pin preselected for `entry`: PD2 on the mega88/168/328, PG4 on the mega128.
int SwitchPortPreselected(int entry);

// A choice in the switch-port dialog: the board (its device entry, 0..3)
// and the pin (its place in that entry's list, the byte sent to the board).
struct SwitchPortChoice {
    int deviceEntry = 0;
    int portIndex = 0;
};

// Dialog result: port index in bits 0..15, device entry + 1 in bits 16..31,
// so that no accepted choice is 0 (0 means cancelled).
inline int EncodeSwitchPortResult(int deviceEntry, int portIndex) {
    return static_cast<int>(static_cast<unsigned>(portIndex) + (static_cast<unsigned>(deviceEntry + 1) << 16));
}
// The choice a dialog result other than 0 stands for.
inline SwitchPortChoice DecodeSwitchPortResult(int result) {
    const auto bits = static_cast<unsigned>(result);
    return {static_cast<int>(bits >> 16) - 1, static_cast<int>(bits & 0xFFFF)};
}
