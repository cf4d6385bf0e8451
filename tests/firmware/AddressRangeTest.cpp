/*
 * Sends the boot loader writes and erases at addresses it must refuse, and checks its exact
 * replies. A table gives each address as a function of the chip, so that one list fits chips of
 * different page and memory sizes. The cases share one simulated chip and one session, where a
 * reply out of step would upset the cases after it; the memories are compared once, from the
 * dumps, after the simulator has ended.
 */
#include <functional>
#include <gtest/gtest.h>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareTest.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct RefusedAddress {
    const char* what;
    bool eeprom;
    std::function<std::uint32_t(const FirmwareChip&)> address;
};

// With 64-byte pages, half a page below the boot section starts in the application area but would
// run 32 bytes into the boot section. 0x010000 has zero low bytes, so a boot loader that ignored
// the first byte would write block 0.
const RefusedAddress kRefusedAddresses[] = {
    {"first page of the boot section", false, [](const FirmwareChip& c) { return c.bootStart; }},
    {"switch-port page", false, [](const FirmwareChip& c) { return c.flashSize - c.pageSize; }},
    {"half a page below the boot section", false, [](const FirmwareChip& c) { return c.bootStart - c.pageSize / 2; }},
    {"half a page into Flash", false, [](const FirmwareChip& c) { return c.pageSize / 2; }},
    {"page past the end of Flash", false, [](const FirmwareChip& c) { return c.flashSize; }},
    {"highest page address", false, [](const FirmwareChip& c) { return 0x1000000 - c.pageSize; }},
    {"block past the EEPROM", true, [](const FirmwareChip& c) { return c.eepromSize; }},
    {"block at half a block", true, [](const FirmwareChip&) { return 8u; }},
    {"block at half a block below the end", true, [](const FirmwareChip& c) { return c.eepromSize - 8; }},
    {"block with a nonzero first address byte", true, [](const FirmwareChip&) { return 0x010000u; }},
};

class AddressRange : public FirmwareTest {};

// Every refused write, masked or plain, and every refused erase leaves both
// memories as they were and the boot loader in step with the PC.
TEST_P(AddressRange, WritesAndErasesOutsideTheProgrammableAreaAreRefused) {
    {
        SimulatedChip chip(Arguments());
        BootLoaderLink link(chip);
        for (const RefusedAddress& refused : kRefusedAddresses) {
            SCOPED_TRACE(refused.what);
            std::uint32_t address = refused.address(Chip());
            std::uint32_t size = refused.eeprom ? 16 : Chip().pageSize;
            // A plain write is acknowledged in pieces of up to 32 bytes before the address is
            // refused: a 16-byte block gives one kPieceOk, a 64-byte page two, then kAddressError.
            Bytes plain((size + 31) / 32, protocol::kPieceOk);
            plain.push_back(protocol::kAddressError);
            std::uint8_t plainCommand = refused.eeprom ? protocol::kWriteEepromBlock : protocol::kWriteFlashPage;
            std::uint8_t maskedCommand = refused.eeprom ? protocol::kWriteEepromMasked : protocol::kWriteFlashMasked;

            EXPECT_EQ(link.WritePlain(plainCommand, address, Pattern(size, 8)), plain);
            std::vector<protocol::Cell> cells(size, protocol::Cell{0x5A, true});
            // A masked write is refused by a single reply, with no piece acknowledged.
            EXPECT_EQ(link.WriteMasked(maskedCommand, address, cells), Bytes{protocol::kAddressRefused});
            if (!refused.eeprom) {
                EXPECT_EQ(link.Erase(address), Bytes{protocol::kAddressError});
            }
        }
        EXPECT_EQ(link.Identify().substr(0, 7), Chip().identityPrefix);
        EXPECT_EQ(chip.Stop(), 0);
    }
    EXPECT_EQ(FlashDump(), FlashImage({BootLoaderHex(Chip())}));
    EXPECT_EQ(EepromDump(), Bytes(Chip().eepromSize, 0xFF));
}

INSTANTIATE_TEST_SUITE_P(Chips, AddressRange, ::testing::ValuesIn(FirmwareChips()),
                         [](const auto& info) { return ChipTestName(info.param); });

}  // namespace
