/*
 * Asks each chip for its identity text and checks that the answer stays the same after line noise
 * and after the port is reopened.
 */
#include <gtest/gtest.h>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareTest.h"

namespace {

class Identity : public FirmwareTest {};

TEST_P(Identity, AnswersWithItsTextAndTheDefaultSwitchPort) {
    SimulatedChip chip(Arguments());
    BootLoaderLink link(chip);
    // Seven prefix characters, the port digit and CR LF make the ten bytes Identify waits for:
    // "BL00881", '1', CR LF on the atmega88.
    std::string expected = Chip().identityPrefix + static_cast<char>('0' + Chip().defaultSwitchPort) + "\r\n";
    EXPECT_EQ(link.Identify(), expected);

    // Line noise that holds no command byte changes nothing.
    const std::uint8_t noise[] = {0x00, 0x55, 0xAA, 0xFF};
    // No answer is read here, so a byte sent in reply to the noise would spoil the next identity
    // text.
    chip.Send(noise);
    EXPECT_EQ(link.Identify(), expected);
    EXPECT_EQ(chip.Stop(), 0);
}

TEST_P(Identity, AnswersAgainAfterThePcReopenedThePort) {
    SimulatedChip chip(Arguments());
    BootLoaderLink link(chip);
    std::string first = link.Identify();
    chip.ReopenPort();
    EXPECT_EQ(link.Identify(), first);
    EXPECT_EQ(chip.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Chips, Identity, ::testing::ValuesIn(FirmwareChips()),
                         [](const auto& info) { return ChipTestName(info.param); });

}  // namespace
