#include "tools/avr-sim/Chip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <simavr/avr_eeprom.h>
#include <simavr/avr_ioport.h>
#include <simavr/sim_avr.h>

namespace avrsim {

Chip::Chip(const std::string& mcu, std::uint32_t frequency) {
    avr_ = avr_make_mcu_by_name(mcu.c_str());
    if (!avr_) throw std::runtime_error("simavr has no core " + mcu);
    avr_init(avr_);
    avr_->frequency = frequency;
    // Code may run anywhere in Flash: the application and the boot loader alike.
    avr_->codeend = avr_->flashend;
    // simavr would usleep() for the time a sleeping CPU skips; the run loop
    // keeps the chip's pace instead.
    avr_->sleep = [](avr_t*, avr_cycle_count_t) {};
}

Chip::~Chip() {
    avr_terminate(avr_);
    // avr_terminate() frees what the core holds, not the core itself.
    std::free(avr_);
}

std::size_t Chip::FlashSize() const { return avr_->flashend + 1; }

std::size_t Chip::EepromSize() const { return avr_->e2end + 1; }

void Chip::LoadFlash(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    if (address > FlashSize() || bytes.size() > FlashSize() - address) {
        char where[16];
        std::snprintf(where, sizeof where, "0x%X", static_cast<unsigned>(address));
        throw std::runtime_error(std::string("data at ") + where + " reach past the Flash");
    }
    std::copy(bytes.begin(), bytes.end(), avr_->flash + address);
}

std::vector<std::uint8_t> Chip::Flash() const { return {avr_->flash, avr_->flash + FlashSize()}; }

void Chip::LoadEeprom(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > EepromSize()) throw std::runtime_error("the data do not fit the EEPROM");
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    avr_eeprom_desc_t desc{};
    desc.ee = copy.data();
    desc.offset = 0;
    desc.size = static_cast<std::uint32_t>(copy.size());
    // simavr answers -1 even when it has done it.
    avr_ioctl(avr_, AVR_IOCTL_EEPROM_SET, &desc);
}

std::vector<std::uint8_t> Chip::Eeprom() const {
    avr_eeprom_desc_t desc{};
    desc.ee = nullptr;
    desc.offset = 0;
    desc.size = static_cast<std::uint32_t>(EepromSize());
    avr_ioctl(avr_, AVR_IOCTL_EEPROM_GET, &desc);
    if (!desc.ee) throw std::runtime_error("simavr gave no EEPROM");
    return {desc.ee, desc.ee + EepromSize()};
}

void Chip::ResetTo(std::uint32_t address) {
    avr_->reset_pc = address;
    avr_->pc = address;
}

void Chip::Hold(const PinHold& pin) {
    std::uint8_t mask = static_cast<std::uint8_t>(1u << pin.bit);
    // The external level wins over the internal pull-up when the pin is an input.
    avr_ioport_external_t external{};
    external.name = static_cast<unsigned long>(pin.port);
    external.mask = mask;
    external.value = pin.high ? mask : 0;
    if (avr_ioctl(avr_, AVR_IOCTL_IOPORT_SET_EXTERNAL(pin.port), &external) != 0) {
        throw std::runtime_error(std::string("the chip has no port ") + pin.port);
    }
    avr_raise_irq(avr_io_getirq(avr_, AVR_IOCTL_IOPORT_GETIRQ(pin.port), pin.bit), pin.high ? 1 : 0);
}

}  // namespace avrsim
