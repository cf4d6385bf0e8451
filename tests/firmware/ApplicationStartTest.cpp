#include <algorithm>
#include <gtest/gtest.h>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareTest.h"
#include "tools/avr-sim/IntelHex.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class ApplicationStart : public FirmwareTest {};

// The application goes in page by page as the PC would send it in overwrite
// mode: whole pages plain, the page the file ends in masked.
TEST_P(ApplicationStart, AProgrammedApplicationGreetsAfterTheStartCommand) {
    const std::uint32_t n = Chip().pageSize;
    std::uint32_t end = 0;
    for (const avrsim::HexChunk& chunk : avrsim::ReadIntelHex(GreetingHex(Chip()))) {
        end = std::max(end, chunk.address + static_cast<std::uint32_t>(chunk.bytes.size()));
    }
    const Bytes application = FlashImage({GreetingHex(Chip())});
    {
        SimulatedChip chip(Arguments());
        BootLoaderLink link(chip);
        for (std::uint32_t page = 0; page < end; page += n) {
            SCOPED_TRACE(page);
            if (page + n <= end) {
                Bytes data(application.begin() + page, application.begin() + page + n);
                EXPECT_EQ(link.WritePlain(protocol::kWriteFlashPage, page, data).back(), protocol::kOk);
            } else {
                std::vector<protocol::Cell> cells;
                for (std::uint32_t i = page; i < page + n; ++i) cells.push_back({application[i], i < end});
                EXPECT_EQ(link.WriteMasked(protocol::kWriteFlashMasked, page, cells).back(), protocol::kOk);
            }
        }
        link.StartApplication();
        EXPECT_EQ(chip.ReceiveLine(), Greeting(Chip()));
        // The application answers every byte it receives with its greeting.
        const std::uint8_t poke[] = {'?'};
        chip.Send(poke);
        EXPECT_EQ(chip.ReceiveLine(), Greeting(Chip()));
        EXPECT_EQ(chip.Stop(), 0);
    }
    EXPECT_EQ(FlashDump(), FlashImage({BootLoaderHex(Chip()), GreetingHex(Chip())}));
}

TEST_P(ApplicationStart, StartingWithoutAnApplicationComesBackToTheBootLoader) {
    SimulatedChip chip(Arguments());
    BootLoaderLink link(chip);
    link.StartApplication();
    // Erased Flash runs through to the boot loader, which stays for want of an application.
    EXPECT_EQ(link.Identify().substr(0, 7), Chip().identityPrefix);
    EXPECT_EQ(chip.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Chips, ApplicationStart, ::testing::ValuesIn(FirmwareChips()),
                         [](const auto& info) { return ChipTestName(info.param); });

}  // namespace
