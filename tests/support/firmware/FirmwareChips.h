// The four chips the boot loader is built for, as the tests see them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct FirmwareChip {
    std::string mcu;             // simavr's core, and the name in the built files
    int deviceRow;               // the board's row in the tool's device table
    std::string identityPrefix;  // the identity text's first seven characters
    std::uint32_t pageSize;
    std::uint32_t bootStart;     // where the boot loader is linked: one past the highest byte the PC may program
    std::uint32_t flashSize;     // whole Flash, boot section included
    std::uint32_t eepromSize;
    std::vector<std::string> switchPins;  // by index
    unsigned defaultSwitchPort;
};

const std::vector<FirmwareChip>& FirmwareChips();

// Gives the test cases of a chip-parameterised suite readable names.
std::string ChipTestName(const FirmwareChip& chip);

// How GoogleTest shows a chip in its messages.
void PrintTo(const FirmwareChip& chip, std::ostream* out);

// The built boot loader, its benchmark build (the chip's programming times)
// and the greeting application for `chip`.
std::string BootLoaderHex(const FirmwareChip& chip);
std::string BenchBootLoaderHex(const FirmwareChip& chip);
std::string GreetingHex(const FirmwareChip& chip);

// What the greeting application sends.
std::string Greeting(const FirmwareChip& chip);
