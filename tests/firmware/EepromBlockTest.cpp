/*
 * Writes plain and masked blocks to the EEPROM of each chip and mirrors every accepted change in
 * an expected image. The answers are checked command by command, and the whole EEPROM dump is
 * compared with that image after the chip has stopped, so a stray write anywhere shows up.
 */
#include <gtest/gtest.h>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareTest.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class EepromBlock : public FirmwareTest {};

TEST_P(EepromBlock, PlainAndMaskedBlocksLandInEeprom) {
    const std::uint32_t size = Chip().eepromSize;
    // The EEPROM starts with known contents, so that kept bytes can be told from written ones.
    Bytes expected = Pattern(size, 9);
    WriteFile(Path("eeprom-in.bin"), expected);
    const Bytes written{protocol::kPieceOk, protocol::kOk};
    const Bytes maskedWritten{protocol::kReady, protocol::kPieceOk, protocol::kOk};
    {
        SimulatedChip chip(Arguments({"--eeprom-in", Path("eeprom-in.bin")}));
        BootLoaderLink link(chip);

        Bytes block = Pattern(16, 10);
        EXPECT_EQ(link.WritePlain(protocol::kWriteEepromBlock, 0x10, block), written);
        std::copy(block.begin(), block.end(), expected.begin() + 0x10);

        // Even bytes written, odd bytes kept.
        Bytes replacement = Pattern(16, 11);
        std::vector<protocol::Cell> cells;
        for (std::uint32_t i = 0; i < 16; ++i) {
            bool write = i % 2 == 0;
            // Kept cells offer 0xFF, which must not reach the dump.
            cells.push_back({write ? replacement[i] : std::uint8_t{0xFF}, write});
            if (write) expected[0x20 + i] = replacement[i];
        }
        EXPECT_EQ(link.WriteMasked(protocol::kWriteEepromMasked, 0x20, cells), maskedWritten);

        // Nothing is to be written here, yet the answers are those of a normal write; `expected`
        // stays as it is.
        std::vector<protocol::Cell> keepAll(16, protocol::Cell{0x00, false});
        EXPECT_EQ(link.WriteMasked(protocol::kWriteEepromMasked, 0x30, keepAll), maskedWritten);

        Bytes last = Pattern(16, 12);
        // The last block ends exactly at the end of the EEPROM: 512 bytes put it at 0x1F0.
        EXPECT_EQ(link.WritePlain(protocol::kWriteEepromBlock, size - 16, last), written);
        std::copy(last.begin(), last.end(), expected.end() - 16);

        // The spoiled checksum must leave the block at 0x40 untouched, so `expected` is not
        // updated.
        EXPECT_EQ(link.WritePlain(protocol::kWriteEepromBlock, 0x40, Pattern(16, 13), 1),
                  (Bytes{protocol::kPieceOk, protocol::kChecksumError}));
        EXPECT_EQ(chip.Stop(), 0);
    }
    EXPECT_EQ(EepromDump(), expected);
}

INSTANTIATE_TEST_SUITE_P(Chips, EepromBlock, ::testing::ValuesIn(FirmwareChips()),
                         [](const auto& info) { return ChipTestName(info.param); });

}  // namespace
