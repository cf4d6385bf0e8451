/*
 * Checks the choice of switch port: how it is set and reported, that it outlives a reset, and that
 * its pin decides between boot loader and application. A reset is played by stopping one simulated
 * chip and starting another from its Flash dump, so a chip must have stopped before Restart is
 * called. The files in the test's directory carry the state from run to run.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareTest.h"

namespace {

class SwitchPort : public FirmwareTest {
protected:
    // The text a chip answers when `port` is selected; a single digit is enough for the at most
    // four ports in the table.
    std::string Identity(unsigned port) const {
        return Chip().identityPrefix + static_cast<char>('0' + port) + "\r\n";
    }

    // A restart of the chip from the Flash it had when it last stopped, as a
    // reset (the dump is taken over, so that the next run dumps afresh).
    std::vector<std::string> Restart(const std::vector<std::string>& extra = {}) const {
        // Only the Flash is handed over, so a port choice that survives must be stored there. The
        // rename fails with an exception if no earlier run left a dump.
        std::filesystem::rename(Path("flash.bin"), Path("saved.bin"));
        std::vector<std::string> arguments{"--mcu",        Chip().mcu,        "--flash-in",     Path("saved.bin"),
                                           "--flash-dump", Path("flash.bin"), "--eeprom-dump", Path("eeprom.bin")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
};

TEST_P(SwitchPort, EachPortIsReportedAndKeptAcrossAReset) {
    {
        // This run only leaves the first flash.bin for Restart to take over.
        SimulatedChip chip(Arguments());
        EXPECT_EQ(chip.Stop(), 0);
    }
    for (unsigned port = 0; port < Chip().switchPins.size(); ++port) {
        SCOPED_TRACE(Chip().switchPins[port]);
        {
            // The block ends this chip before the next Restart moves its dump. The Flash passes
            // from port to port, so each choice replaces the one before.
            SimulatedChip chip(Restart());
            BootLoaderLink link(chip);
            EXPECT_EQ(link.SetSwitchPort(static_cast<std::uint8_t>(port)), Identity(port));
            EXPECT_EQ(chip.Stop(), 0);
        }
        SimulatedChip chip(Restart());
        BootLoaderLink link(chip);
        EXPECT_EQ(link.Identify(), Identity(port));
        EXPECT_EQ(chip.Stop(), 0);
    }
}

TEST_P(SwitchPort, AnIndexThatNamesNoPortChangesNothing) {
    const unsigned unchanged = Chip().defaultSwitchPort;
    {
        SimulatedChip chip(Arguments());
        BootLoaderLink link(chip);
        // One past the last port (2, or 4 on the atmega128), the digit '0' sent as a character
        // (48) instead of a number, and the largest byte.
        for (std::uint8_t index : {static_cast<std::uint8_t>(Chip().switchPins.size()), std::uint8_t{'0'},
                                   std::uint8_t{0xFF}}) {
            EXPECT_EQ(link.SetSwitchPort(index), Identity(unchanged)) << "index " << int(index);
        }
        EXPECT_EQ(chip.Stop(), 0);
    }
    // Refused indexes must not write to the Flash at all, not even the unchanged choice.
    EXPECT_EQ(FlashDump(), FlashImage({BootLoaderHex(Chip())}));
}

// After reset the boot loader starts a present application unless the switch
// port's pin is pulled low; another pin pulled low does not count.
TEST_P(SwitchPort, ItsPinHeldLowKeepsTheBootLoader) {
    const std::string greeting = Greeting(Chip());
    const std::string defaultPin = Chip().switchPins[Chip().defaultSwitchPort];
    {
        SimulatedChip chip(Arguments({"--hex", GreetingHex(Chip())}));
        EXPECT_EQ(chip.ReceiveLine(), greeting) << "pin released";
        EXPECT_EQ(chip.Stop(), 0);
    }
    {
        SimulatedChip chip(Arguments({"--hex", GreetingHex(Chip()), "--pin-low", defaultPin}));
        BootLoaderLink link(chip);
        EXPECT_EQ(link.Identify(), Identity(Chip().defaultSwitchPort)) << defaultPin << " low";
        // Moves the choice from the default pin to pin 0; the two runs below test that pin after a
        // reset.
        EXPECT_EQ(link.SetSwitchPort(0), Identity(0));
        EXPECT_EQ(chip.Stop(), 0);
    }
    {
        // No HEX file is given, as the dump already holds both boot loader and application. An
        // identity answer thus means that pin 0 kept the application from starting.
        SimulatedChip chip(Restart({"--pin-low", Chip().switchPins[0]}));
        BootLoaderLink link(chip);
        EXPECT_EQ(link.Identify(), Identity(0)) << Chip().switchPins[0] << " low";
        EXPECT_EQ(chip.Stop(), 0);
    }
    // The old pin is still low and the new one is high, so the application must start.
    SimulatedChip chip(Restart({"--pin-low", defaultPin, "--pin-high", Chip().switchPins[0]}));
    EXPECT_EQ(chip.ReceiveLine(), greeting) << defaultPin << " low, but the switch port is " << Chip().switchPins[0];
    EXPECT_EQ(chip.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Chips, SwitchPort, ::testing::ValuesIn(FirmwareChips()),
                         [](const auto& info) { return ChipTestName(info.param); });

}  // namespace
