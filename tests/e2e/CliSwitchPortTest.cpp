/*
 * Sets a chip's switch pin with tavrin-cli switch-port and checks through two restarts that the
 * setting survives in Flash and takes the place of the default pin. The first simulator run makes
 * the setting and leaves its Flash in a file; the other two start from that file with opposite pin
 * levels. The boot loader must answer when the chosen pin is low, the application when only the
 * default pin is.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <tuple>

#include "tests/e2e/SimulatedChipTest.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/protocol/BootLoaderLink.h"

namespace {

// A chip and the index of one of its switch pins other than the default.
using ChipAndPin = std::tuple<FirmwareChip, unsigned>;

// A chip with three switch pins and default 1 gives the cases 0 and 2; a chip with the default pin
// alone gives none.
std::vector<ChipAndPin> OtherPins() {
    std::vector<ChipAndPin> cases;
    for (const FirmwareChip& chip : FirmwareChips()) {
        for (unsigned index = 0; index < chip.switchPins.size(); ++index) {
            if (index != chip.defaultSwitchPort) cases.emplace_back(chip, index);
        }
    }
    return cases;
}

class CliSwitchPort : public SimulatedChipTest, public ::testing::WithParamInterface<ChipAndPin> {
protected:
    const FirmwareChip& Chip() const { return std::get<0>(GetParam()); }
    unsigned Index() const { return std::get<1>(GetParam()); }
    const std::string& Pin() const { return Chip().switchPins[Index()]; }
    const std::string& DefaultPin() const { return Chip().switchPins[Chip().defaultSwitchPort]; }

    // A reset: avr-sim again from the Flash saved at the end of the setting.
    std::vector<std::string> Restart(const std::string& lowPin, const std::string& highPin) const {
        return SimArguments(Chip(), {"--flash-in", Path("saved.bin"), "--pin-low", lowPin, "--pin-high", highPin});
    }
};

// The setting is made with the application present, its default pin held low.
TEST_P(CliSwitchPort, TheChosenPinDecidesAfterAReset) {
    {
        SimulatedChip chip(SimArguments(
            Chip(), {"--hex", BootLoaderHex(Chip()), "--hex", GreetingHex(Chip()), "--pin-low", DefaultPin()}));
        const CliOutcome run = RunCliJson({"switch-port", "--port", chip.PortPath(), "--pin", Pin()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(MessageLines(run.events), std::vector<std::string>{"information:設定終了"});
        EXPECT_EQ(chip.Stop(), 0);
    }
    // Each simulator run dumps into flash.bin, so the dump with the setting moves aside to stay
    // the unchanged input of both restarts.
    std::filesystem::rename(Path("flash.bin"), Path("saved.bin"));
    {
        SimulatedChip chip(Restart(Pin(), DefaultPin()));
        BootLoaderLink link(chip);
        // The identity ends in the pin's index as one digit, so index 2 gives '2'; this form holds
        // for indexes up to 9.
        EXPECT_EQ(link.Identify(), Chip().identityPrefix + static_cast<char>('0' + Index()) + "\r\n")
            << Pin() << " low";
        EXPECT_EQ(chip.Stop(), 0);
    }
    SimulatedChip chip(Restart(DefaultPin(), Pin()));
    EXPECT_EQ(chip.ReceiveLine(), Greeting(Chip())) << Pin() << " high, " << DefaultPin() << " low";
    EXPECT_EQ(chip.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Chips, CliSwitchPort, ::testing::ValuesIn(OtherPins()), [](const auto& info) {
    return ChipTestName(std::get<0>(info.param)) + "_" + std::get<0>(info.param).switchPins[std::get<1>(info.param)];
});

}  // namespace
