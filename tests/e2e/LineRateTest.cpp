// On a 19200 baud line the benchmark boot loader takes a real chip's page
// time, and bytes that find the UART's receive buffer full are lost (avr-sim
// then exits with 3): a whole run only comes through if the tool waits for
// every acknowledgement before it sends on.
#include <gtest/gtest.h>

#include "tests/e2e/FlashRunTest.h"
#include "tests/support/cli/CliEvents.h"

namespace {

class LineRate : public FlashRunTest {};

TEST_P(LineRate, TheToolWaitsForEveryAcknowledgement) {
    SimulatedChip chip(EarlierProgramArguments(BenchBootLoaderHex(Chip()), {"--line-rate"}));
    const CliOutcome run = RunCliJson(
        {"flash", GreetingHex(Chip()), "--port", chip.PortPath(), "--erase", EraseOption(Mode()), "--run"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ResultOk(run.events));
    ExpectGreetingAndFlash(chip);
}

// The mega88's 64-byte pages give the most page writes for the greeting;
// overwrite sends them plain and the last one masked.
INSTANTIATE_TEST_SUITE_P(Chips, LineRate,
                         ::testing::Values(ChipAndMode{FirmwareChips()[0], ERASE_OVERWRITE}), ChipAndModeName);

}  // namespace
