// Base of the end-to-end tests: a private folder for the memory files and
// the dumps, avr-sim command lines over that folder, and tavrin-cli run in it.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/e2e/ExpectedMemory.h"
#include "tests/support/firmware/FirmwareChips.h"
#include "tests/support/firmware/SimulatedChip.h"
#include "tests/support/TempDir.h"
#include "tests/support/cli/JsonValue.h"

// What tavrin-cli --json reported, its lines checked as they were read.
struct CliOutcome {
    int status = -1;
    std::vector<JsonValue> events;
    std::string err;
};

class SimulatedChipTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.File(name); }
    // Writes `text` to the file `name` in the folder; its path.
    std::string WriteText(const std::string& name, const std::string& text) const { return dir_.Write(name, text); }

    // avr-sim for `chip` with `options`, dumping into flash.bin and eeprom.bin.
    std::vector<std::string> SimArguments(const FirmwareChip& chip, const std::vector<std::string>& options) const;

    Bytes FlashDump() const;
    Bytes EepromDump() const;

    // tavrin-cli with `args` and --json, in the folder, so that no settings
    // file but the folder's own (none) is read.
    CliOutcome RunCliJson(std::vector<std::string> args) const;

    // The application's greeting on the port, opened afresh as a terminal
    // program would open it once the tool has let go of it.
    void ExpectGreeting(SimulatedChip& chip, const FirmwareChip& firmwareChip) const;

private:
    TempDir dir_;
};
