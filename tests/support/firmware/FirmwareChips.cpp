#include "tests/support/firmware/FirmwareChips.h"

#include <optional>
#include <stdexcept>

#include "programming/DeviceTable.h"
#include "tools/avr-sim/BootSection.h"

namespace {

// The boot loader's build for a board, and what the tests need of its chip
// besides: the switch-port pins and the port the boot loader starts with.
struct ChipRow {
    const char* mcu;
    int deviceRow;  // the board's row in the tool's device table
    std::vector<std::string> switchPins;
    unsigned defaultSwitchPort;
};

// Page and EEPROM sizes and the identity are the device table's, which the
// boot loader must match; the boot section is where the firmware build links
// the boot loader (avr-sim has it from there).
FirmwareChip ChipOf(const ChipRow& row) {
    const DeviceInfo& device = DeviceTable[row.deviceRow];
    const std::optional<avrsim::BootSection> boot = avrsim::FindBootSection(row.mcu);
    if (!boot) throw std::logic_error(std::string("no boot loader is built for ") + row.mcu);
    return {row.mcu,
            row.deviceRow,
            std::string(device.idReply, 7),
            static_cast<std::uint32_t>(device.pageWords) * 2,
            boot->start,
            boot->start + boot->size,
            static_cast<std::uint32_t>(device.eepromSize),
            row.switchPins,
            row.defaultSwitchPort};
}

}  // namespace

const std::vector<FirmwareChip>& FirmwareChips() {
    static const std::vector<FirmwareChip> chips = [] {
        const ChipRow rows[] = {
            {"atmega88", 1, {"PB5", "PD2"}, 1},
            {"atmega168", 2, {"PB5", "PD2"}, 1},
            {"atmega328p", 3, {"PB5", "PD2"}, 1},
            {"atmega128", 4, {"PB7", "PD7", "PE7", "PG4"}, 3},
        };
        std::vector<FirmwareChip> built;
        for (const ChipRow& row : rows) built.push_back(ChipOf(row));
        return built;
    }();
    return chips;
}

std::string ChipTestName(const FirmwareChip& chip) { return chip.mcu; }

void PrintTo(const FirmwareChip& chip, std::ostream* out) { *out << chip.mcu; }

std::string BootLoaderHex(const FirmwareChip& chip) {
    return std::string(TAVRIN_BOOTLOADER_DIR) + "/bootloader-" + chip.mcu + ".hex";
}

std::string BenchBootLoaderHex(const FirmwareChip& chip) {
    return std::string(TAVRIN_BOOTLOADER_DIR) + "/bootloader-bench-" + chip.mcu + ".hex";
}

std::string Greeting(const FirmwareChip& chip) { return "Hello from the " + chip.mcu + " application\r\n"; }

std::string GreetingHex(const FirmwareChip& chip) {
    return std::string(TAVRIN_GREETING_DIR) + "/greeting-" + chip.mcu + ".hex";
}
