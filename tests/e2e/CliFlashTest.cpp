/*
 * Runs tavrin-cli flash with --run on the simulated chips in the three erase modes, and checks the
 * tool's own report first, then the chip's greeting and Flash.
 */
#include <gtest/gtest.h>

#include "tests/e2e/FlashRunTest.h"
#include "tests/support/cli/CliEvents.h"

namespace {

class CliFlash : public FlashRunTest {};

TEST_P(CliFlash, ProgramsTheGreetingThatThenRuns) {
    SimulatedChip chip(EarlierProgramArguments(BootLoaderHex(Chip())));
    const CliOutcome run = RunCliJson(
        {"flash", GreetingHex(Chip()), "--port", chip.PortPath(), "--erase", EraseOption(Mode()), "--run"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(MessageLines(run.events), std::vector<std::string>{std::string("information:") + kStartMessage});
    EXPECT_TRUE(ResultOk(run.events));
    // Comes last because it stops the chip, whose port the run above needs.
    ExpectGreetingAndFlash(chip);
}

INSTANTIATE_TEST_SUITE_P(Chips, CliFlash,
                         ::testing::Combine(::testing::ValuesIn(FirmwareChips()),
                                            ::testing::Values(ERASE_PAGE, ERASE_FULL, ERASE_OVERWRITE)),
                         ChipAndModeName);

}  // namespace
