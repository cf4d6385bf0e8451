/*
 * Runs the simulator and tavrin-cli over one folder: SimArguments names the dump files there, and
 * FlashDump and EepromDump read them back, which is meant for after the chip has stopped.
 */
#include "tests/e2e/SimulatedChipTest.h"

#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"
#include "tests/support/firmware/FirmwareTest.h"

std::vector<std::string> SimulatedChipTest::SimArguments(const FirmwareChip& chip,
                                                          const std::vector<std::string>& options) const {
    std::vector<std::string> arguments{"--mcu", chip.mcu, "--flash-dump", Path("flash.bin"),
                                       "--eeprom-dump", Path("eeprom.bin")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

Bytes SimulatedChipTest::FlashDump() const { return ReadFile(Path("flash.bin")); }

Bytes SimulatedChipTest::EepromDump() const { return ReadFile(Path("eeprom.bin")); }

// args is a copy, so --json is added without touching the caller's list; the output is parsed into
// events while the error text stays as it came.
CliOutcome SimulatedChipTest::RunCliJson(std::vector<std::string> args) const {
    args.push_back("--json");
    const CliRun run = RunCli({args, dir_.Path().string(), false});
    return {run.status, JsonEvents(run.out), run.err};
}

void SimulatedChipTest::ExpectGreeting(SimulatedChip& chip, const FirmwareChip& firmwareChip) const {
    chip.ReopenPort();
    EXPECT_EQ(chip.ReceiveLine(), Greeting(firmwareChip));
}
