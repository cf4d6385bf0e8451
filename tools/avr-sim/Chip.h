// One simulated AVR in libsimavr: its Flash and EEPROM, its reset address and
// the pins held from outside.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/avr-sim/Options.h"

struct avr_t;

namespace avrsim {

class Chip {
public:
    // Makes and initialises the core `mcu` at `frequency` Hz with erased memories.
    // Throws std::runtime_error for a core simavr does not know.
    Chip(const std::string& mcu, std::uint32_t frequency);
    ~Chip();
    Chip(const Chip&) = delete;
    Chip& operator=(const Chip&) = delete;

    avr_t* Avr() { return avr_; }

    // Copies `bytes` into Flash from `address`; throws std::runtime_error when
    // they do not fit.
    void LoadFlash(std::uint32_t address, std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> Flash() const;
    std::size_t FlashSize() const;

    void LoadEeprom(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> Eeprom() const;
    std::size_t EepromSize() const;

    // Makes reset, the watchdog's included, start at `address` (as the BOOTRST
    // fuse does), and starts there now.
    void ResetTo(std::uint32_t address);

    // Drives the pin to its level whatever the firmware does with the pull-up.
    void Hold(const PinHold& pin);

private:
    avr_t* avr_ = nullptr;
};

}  // namespace avrsim
