/*
 * Prepares a chip with known Flash contents and, after the run, checks the chip against them.
 * EarlierProgramArguments must come first: it records in before_ the memory from which
 * ExpectGreetingAndFlash works out the expected dump.
 */
#include "tests/e2e/FlashRunTest.h"

#include <algorithm>

#include "tests/support/SameMemory.h"
#include "tests/support/firmware/FirmwareTest.h"

std::vector<std::string> FlashRunTest::EarlierProgramArguments(const std::string& bootLoaderHex,
                                                               const std::vector<std::string>& extra) {
    const Bytes earlier = Pattern(Chip().bootStart, 0x5A);
    WriteFile(Path("earlier.bin"), earlier);
    before_ = LoadedMemory(Chip().flashSize, {bootLoaderHex});
    // The pattern fills everything below bootStart, so before_ keeps the boot loader's bytes only
    // from there on.
    std::copy(earlier.begin(), earlier.end(), before_.begin());

    std::vector<std::string> options{"--flash-in", Path("earlier.bin"), "--hex", bootLoaderHex,
                                     "--pin-low", Chip().switchPins[Chip().defaultSwitchPort]};
    options.insert(options.end(), extra.begin(), extra.end());
    return SimArguments(Chip(), options);
}

void FlashRunTest::ExpectGreetingAndFlash(SimulatedChip& chip) {
    ExpectGreeting(chip, Chip());
    // The chip stops after its greeting is read and before its dump is.
    EXPECT_EQ(chip.Stop(), 0) << "3 means that bytes from the PC were lost on the line";
    EXPECT_TRUE(SameMemory(FlashDump(), ExpectedFlash(before_, HexFileBytes(GreetingHex(Chip())), Chip(), Mode())));
}
