/*
 * Maps a device entry to its switch-port pins; the order within a list matters, because a pin's
 * index is what the board is sent.
 */
#include "programming/SwitchPortPins.h"

namespace {
const std::vector<const char*> kMegaX8Pins = {"PB5", "PD2"};
const std::vector<const char*> kMega128Pins = {"PB7", "PD7", "PE7", "PG4"};
const std::vector<const char*> kNoPins;
}  // namespace

const std::vector<const char*>& SwitchPortNames(int entry) {
    if (entry >= 0 && entry <= 2) return kMegaX8Pins;
    if (entry == 3) return kMega128Pins;
    return kNoPins;
}

int SwitchPortPreselected(int entry) {
    return entry == 3 ? 3 : 1;
}
