// A file that reaches into the boot section: the pages below it go in, the
// boot loader refuses the first page above flashLast, the run fails with the
// address-range message, and the boot loader is still there and in step.
#include <gtest/gtest.h>

#include "tests/e2e/FlashRunTest.h"
#include "tests/e2e/SameMemory.h"
#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/HexText.h"
#include "tests/support/cli/CliEvents.h"

namespace {

class IntoTheBootSection : public FlashRunTest {
protected:
    // A page erase sends the page plain, refused in its result byte; an
    // overwrite sends it masked, refused in the answer to its header.
    std::string RefusalMessage() const {
        return Mode() == EraseMode::Overwrite ? "warning:アドレス範囲エラー(3)" : "warning:アドレス範囲エラー(1)";
    }
};

TEST_P(IntoTheBootSection, TheBootLoaderRefusesItAndTheRunFails) {
    const FileBytes greeting = HexFileBytes(GreetingHex(Chip()));
    FileBytes file = greeting;
    for (std::uint32_t i = 0; i < 16; ++i) file[Chip().bootStart + i] = static_cast<std::uint8_t>(i);
    const std::string path = WriteText("intrusion.hex", IntelHex(file));

    SimulatedChip chip(EarlierProgramArguments(BootLoaderHex(Chip())));
    const CliOutcome run =
        RunCliJson({"flash", path, "--port", chip.PortPath(), "--erase", EraseOption(Mode()), "--run"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(MessageLines(run.events), std::vector<std::string>{RefusalMessage()});
    EXPECT_FALSE(ResultOk(run.events));

    chip.ReopenPort();
    BootLoaderLink link(chip);
    EXPECT_EQ(link.Identify().substr(0, 7), Chip().identityPrefix);
    EXPECT_EQ(chip.Stop(), 0);
    EXPECT_TRUE(SameMemory(FlashDump(), ExpectedFlash(Before(), greeting, Chip(), Mode())));
}

INSTANTIATE_TEST_SUITE_P(Chips, IntoTheBootSection,
                         ::testing::Combine(::testing::ValuesIn(FirmwareChips()),
                                            ::testing::Values(EraseMode::Page, EraseMode::Overwrite)),
                         ChipAndModeName);

}  // namespace
