/*
 * Checks the functions that turn a page's cells into bytes for the wire, and the progress
 * percentage, without a board. A cell is 16 bits wide: 0xFFFF means the file gives no byte there,
 * and other values carry the byte.
 */
#include "programming/PagePayload.h"

#include <gtest/gtest.h>

#include "programming/ProgressPercent.h"

TEST(PageClass, ClassifiesByPresentCells) {
    const uint16_t empty[] = {0xFFFF, 0xFFFF, 0xFFFF};
    const uint16_t full[] = {0x0012, 0x00FF, 0x0000};
    const uint16_t partial[] = {0xFFFF, 0x0034, 0xFFFF};
    EXPECT_EQ(ClassifyCells(empty, 3), PageClass::Empty);
    EXPECT_EQ(ClassifyCells(full, 3), PageClass::Full);
    EXPECT_EQ(ClassifyCells(partial, 3), PageClass::Partial);
    EXPECT_EQ(ClassifyCells(partial, 1), PageClass::Empty);  // only the share is looked at
}

TEST(PageClass, PayloadsAndChecksum) {
    const uint16_t cells[] = {0x00A5, 0xFFFF, 0x0001};
    uint8_t out[6];
    ASSERT_EQ(BuildPayload(cells, 3, false, out), 3u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0xA5, 0xFF, 0x01}));
    // The masked form follows each data byte with a flag, 0x00 for present and 0xFF for absent, so
    // the buffer needs two bytes per cell.
    ASSERT_EQ(BuildPayload(cells, 3, true, out), 6u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0xA5, 0x00, 0xFF, 0xFF, 0x01, 0x00}));
    // Absent cells count as 0xFF; flag bytes do not count.
    EXPECT_EQ(DataChecksum(cells, 3), static_cast<uint8_t>(0xA5 + 0xFF + 0x01));
}

TEST(ProgressPercent, TruncatesTowardZero) {
    struct Case { int position, total, percent; };
    // 496 of 512 is 96.875 and gives 96; 999 of 1000 stays at 99. A total of 0 gives 0 instead of
    // dividing by it.
    for (const Case c : {Case{0, 512, 0}, Case{16, 512, 3}, Case{496, 512, 96}, Case{999, 1000, 99},
                         Case{1, 3, 33}, Case{3, 3, 100}, Case{0, 0, 0}})
        EXPECT_EQ(ProgressPercent(c.position, c.total), c.percent) << c.position << "/" << c.total;
}
