#include <gtest/gtest.h>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareTest.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class CommandSilence : public FirmwareTest {};

// A PC that vanishes in the middle of a page (a pulled cable, a killed tool)
// must not leave the boot loader taking the next identification request for
// page data: after about 2 s of silence it drops the command.
TEST_P(CommandSilence, APcThatFallsSilentInsideAPageLosesOnlyThatPage) {
    {
        SimulatedChip chip(Arguments());
        BootLoaderLink link(chip);
        Bytes partial{protocol::kWriteFlashPage, 0, 0, 0};
        Bytes data = Pattern(40, 14);
        partial.insert(partial.end(), data.begin(), data.end());
        chip.Send(partial);
        EXPECT_EQ(chip.Receive(1), Bytes{protocol::kPieceOk}) << "the first 32 bytes";
        EXPECT_EQ(chip.Receive(1, std::chrono::seconds(3)), Bytes{}) << "nothing for the dropped page";
        EXPECT_EQ(link.Identify().substr(0, 7), Chip().identityPrefix);
        EXPECT_EQ(chip.Stop(), 0);
    }
    EXPECT_EQ(FlashDump(), FlashImage({BootLoaderHex(Chip())}));
}

INSTANTIATE_TEST_SUITE_P(Chips, CommandSilence, ::testing::Values(FirmwareChips()[2]),
                         [](const auto& info) { return ChipTestName(info.param); });

}  // namespace
