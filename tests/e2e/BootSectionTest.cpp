// A file that reaches into the boot section, on the real boot loader in a
// simulated chip: nothing of it is written, and the boot loader is still
// there and in step.
#include <gtest/gtest.h>

#include "tests/e2e/FlashRunTest.h"
#include "tests/support/SameMemory.h"
#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/HexText.h"
#include "tests/support/cli/CliEvents.h"

namespace {

class IntoTheBootSection : public FlashRunTest {};

// An image that reaches into the boot section is refused once the board has
// named itself, before the first page: in every mode, the full erase that
// would empty the application area first included, the chip keeps what it
// held, and the boot loader still answers.
TEST_P(IntoTheBootSection, IsRefusedBeforeAnyPageAndTheChipKeepsItsProgram) {
    const FileBytes greeting = HexFileBytes(GreetingHex(Chip()));
    FileBytes file = greeting;
    for (std::uint32_t i = 0; i < 16; ++i) file[Chip().bootStart + i] = static_cast<std::uint8_t>(i);
    const std::string path = WriteText("intrusion.hex", IntelHex(file));

    SimulatedChip chip(EarlierProgramArguments(BootLoaderHex(Chip())));
    const CliOutcome run =
        RunCliJson({"flash", path, "--port", chip.PortPath(), "--erase", EraseOption(Mode()), "--run"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(MessageLines(run.events),
              std::vector<std::string>{"warning:ファイルデータがデバイスのサイズを越えています。"});
    EXPECT_EQ(MessageCodes(run.events), std::vector<std::string>{"range-exceeded"});
    EXPECT_FALSE(ResultOk(run.events));
    EXPECT_EQ(ResultEvent(run.events).value("stage", ""), "range");
    EXPECT_TRUE(EventsNamed(run.events, "progress").empty());

    chip.ReopenPort();
    BootLoaderLink link(chip);
    EXPECT_EQ(link.Identify().substr(0, 7), Chip().identityPrefix);
    EXPECT_EQ(chip.Stop(), 0);
    EXPECT_TRUE(SameMemory(FlashDump(), Before()));
}

INSTANTIATE_TEST_SUITE_P(Chips, IntoTheBootSection,
                         ::testing::Combine(::testing::ValuesIn(FirmwareChips()),
                                            ::testing::Values(ERASE_PAGE, ERASE_OVERWRITE,
                                                              ERASE_FULL)),
                         ChipAndModeName);

}  // namespace
