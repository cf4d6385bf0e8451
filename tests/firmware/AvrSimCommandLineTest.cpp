/*
 * Tests avr-sim's command line at two levels: the options parser called directly, for pin levels
 * and malformed lines, and the program itself started through SimulatedChip, for the pty link and
 * for a HEX file that does not fit the chip. The parser reports a bad line with
 * std::invalid_argument; a simulator that refuses its file shows as std::runtime_error from the
 * constructor.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <stdlib.h>

#include "tests/support/firmware/FirmwareChips.h"
#include "tests/support/firmware/SimulatedChip.h"
#include "tools/avr-sim/Options.h"

namespace {

avrsim::Options Parse(std::vector<const char*> arguments) {
    // ParseOptions takes its arguments as main does, with the program's name in the first place.
    arguments.insert(arguments.begin(), "avr-sim");
    return avrsim::ParseOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(AvrSimOptions, HoldsPinsAtTheirLevels) {
    avrsim::Options options = Parse({"--mcu", "atmega128", "--hex", "a.hex", "--pin-low", "PG4", "--pin-high", "PA0"});
    ASSERT_EQ(options.pins.size(), 2u);
    EXPECT_EQ(options.pins[0].port, 'G');
    EXPECT_EQ(options.pins[0].bit, 4);
    EXPECT_FALSE(options.pins[0].high);
    EXPECT_EQ(options.pins[1].port, 'A');
    EXPECT_TRUE(options.pins[1].high);
}

class AvrSimUsageError : public ::testing::TestWithParam<std::vector<const char*>> {};

TEST_P(AvrSimUsageError, IsRefused) { EXPECT_THROW(Parse(GetParam()), std::invalid_argument); }

// In order: no --mcu, no --hex, --hex without its value, a bit above 7, a lower-case port, a pin
// without its bit, and an unknown option.
INSTANTIATE_TEST_SUITE_P(Lines, AvrSimUsageError,
                         ::testing::Values(std::vector<const char*>{"--hex", "a.hex"},
                                           std::vector<const char*>{"--mcu", "atmega88"},
                                           std::vector<const char*>{"--mcu", "atmega88", "--hex"},
                                           std::vector<const char*>{"--mcu", "atmega88", "--hex", "a", "--pin-low", "PB8"},
                                           std::vector<const char*>{"--mcu", "atmega88", "--hex", "a", "--pin-low", "pb5"},
                                           std::vector<const char*>{"--mcu", "atmega88", "--hex", "a", "--pin-high", "PB"},
                                           std::vector<const char*>{"--mcu", "atmega88", "--hex", "a", "--speed", "1"}));

TEST(AvrSim, LinksThePtyForItsLifetime) {
    std::string folder = (std::filesystem::temp_directory_path() / "avr-sim-link-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so folder holds the real path afterwards.
    ASSERT_TRUE(mkdtemp(folder.data()));
    const std::string link = folder + "/board";
    {
        const FirmwareChip& chip = FirmwareChips()[0];
        SimulatedChip simulated({"--mcu", chip.mcu, "--hex", BootLoaderHex(chip), "--link", link});
        ASSERT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), simulated.PortPath());
        EXPECT_EQ(simulated.Stop(), 0);
    }
    // symlink_status looks at the link itself; following it would also report a link left dangling
    // to a closed pty as absent.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    std::filesystem::remove_all(folder);
}

// A file that does not fit the chip stops avr-sim before it names a pty.
TEST(AvrSim, RefusesAHexFileBeyondTheChipsFlash) {
    EXPECT_THROW(SimulatedChip({"--mcu", "atmega88", "--hex", BootLoaderHex(FirmwareChips()[3])}), std::runtime_error);
}

}  // namespace
