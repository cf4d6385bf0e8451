// The window's core, with recording hooks instead of widgets, programs the
// same chips as tavrin-cli does, through the pty opened as a COM port.
#include <gtest/gtest.h>

#include "programming/RunRequest.h"
#include "tests/e2e/FlashRunTest.h"
#include "tests/support/TestHost.h"

namespace {

class CoreFlash : public FlashRunTest {};

TEST_P(CoreFlash, ProgramsTheSameFlashAsTheCommandLine) {
    SimulatedChip chip(EarlierProgramArguments(BootLoaderHex(Chip())));
    TestHost host;
    host.m_strIniPath = Path("Kelvane.ini");
    host.m_link.SetIniPath(host.m_strIniPath);
    host.SelectEntry(chip.PortPath());
    host.runFromReset = true;
    PerformRun(host, {RunKind::Flash, GreetingHex(Chip()), Mode()});
    EXPECT_EQ(host.messages, std::vector<std::string>{kStartMessage});
    EXPECT_EQ(host.icons, std::vector<MessageIcon>{MessageIcon::Information});
    ExpectGreetingAndFlash(chip);
}

INSTANTIATE_TEST_SUITE_P(Chips, CoreFlash,
                         ::testing::Combine(::testing::ValuesIn(FirmwareChips()), ::testing::Values(ERASE_FULL)),
                         ChipAndModeName);

}  // namespace
