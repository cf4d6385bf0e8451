// The firmware build and the tool's device table are two sources of the same
// boundary: the boot loader is linked right above the last byte the tool
// programs, so that the tool never reaches into it and leaves nothing unused.
#include <gtest/gtest.h>

#include "programming/DeviceTable.h"
#include "tests/support/firmware/FirmwareChips.h"

TEST(DeviceTable, TheBootLoaderIsLinkedRightAboveTheLastByteTheToolPrograms) {
    for (const FirmwareChip& chip : FirmwareChips()) {
        SCOPED_TRACE(chip.mcu);
        EXPECT_EQ(chip.bootStart, static_cast<std::uint32_t>(DeviceTable[chip.deviceRow].flashLast) + 1);
        EXPECT_EQ(chip.bootStart % chip.pageSize, 0u);
    }
}
