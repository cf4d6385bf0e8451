#include <gtest/gtest.h>

#include "tests/e2e/ChipAndModeTest.h"
#include "tests/support/SameMemory.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/firmware/FirmwareTest.h"

namespace {

class CliEeprom : public ChipAndModeTest {};

// The image (made by srec_cat) leaves gaps in two blocks, skips others, and
// ends inside its last block, which it gives whole up to that end; the
// EEPROM held other bytes before.
TEST_P(CliEeprom, TheDumpHoldsTheImage) {
    const Bytes earlier = Pattern(Chip().eepromSize, 0xA7);
    WriteFile(Path("earlier-eeprom.bin"), earlier);
    SimulatedChip chip(
        SimArguments(Chip(), {"--hex", BootLoaderHex(Chip()), "--eeprom-in", Path("earlier-eeprom.bin")}));
    const CliOutcome run = RunCliJson(
        {"eeprom", TAVRIN_E2E_EEPROM_HEX, "--port", chip.PortPath(), "--erase", EraseOption(Mode())});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(MessageLines(run.events), std::vector<std::string>{"information:プログラミング終了"});
    EXPECT_TRUE(ResultOk(run.events));
    EXPECT_EQ(chip.Stop(), 0);
    EXPECT_TRUE(SameMemory(EepromDump(), ExpectedEeprom(earlier, HexFileBytes(TAVRIN_E2E_EEPROM_HEX), Mode())));
    EXPECT_TRUE(SameMemory(FlashDump(), LoadedMemory(Chip().flashSize, {BootLoaderHex(Chip())})));
}

INSTANTIATE_TEST_SUITE_P(Chips, CliEeprom,
                         ::testing::Combine(::testing::ValuesIn(FirmwareChips()),
                                            ::testing::Values(ERASE_FULL, ERASE_OVERWRITE)),
                         ChipAndModeName);

}  // namespace
