/*
 * Holds the one table of chips that the parameterized tests run over, and derives each chip's test
 * name, HEX file paths and greeting from its `mcu` name.
 */
#include "tests/firmware/FirmwareChips.h"

const std::vector<FirmwareChip>& FirmwareChips() {
    // The order matters: tests that run on a single chip pick index 2, the atmega328p. The table
    // lives until the program ends, so references into it stay valid.
    static const std::vector<FirmwareChip> chips{
        {"atmega88", "BL00881", 64, 0x1C00, 8 * 1024, 512, {"PB5", "PD2"}, 1},
        {"atmega168", "BL01681", 128, 0x3C00, 16 * 1024, 512, {"PB5", "PD2"}, 1},
        {"atmega328p", "BL03281", 128, 0x7C00, 32 * 1024, 1024, {"PB5", "PD2"}, 1},
        {"atmega128", "BL01281", 256, 0x1F800, 128 * 1024, 4096, {"PB7", "PD7", "PE7", "PG4"}, 3},
    };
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

// Must equal the text in greeting.c byte for byte, CR LF included.
std::string Greeting(const FirmwareChip& chip) { return "Hello from the " + chip.mcu + " application\r\n"; }

std::string GreetingHex(const FirmwareChip& chip) {
    return std::string(TAVRIN_GREETING_DIR) + "/greeting-" + chip.mcu + ".hex";
}
