/*
 * Checks which cell counts ImageBuffer::Create accepts and what a new image holds.
 */
#include "image/ImageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ImageBuffer, StartsWithEveryCellAbsent) {
    auto image = ImageBuffer::Create(300);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Count(), 300u);
    EXPECT_TRUE(std::all_of(image->Cells(), image->Cells() + 300, [](uint16_t c) { return c == 0xFFFF; }));
}

TEST(ImageBuffer, TakesUpToTheLargestBoardImage) {
    auto image = ImageBuffer::Create(ImageBuffer::kMaxCells);
    ASSERT_NE(image, nullptr);
    // kMaxCells must come to 2^24 + 256, that is 16777472 cells.
    EXPECT_EQ(image->Count(), (1u << 24) + 256);
    EXPECT_EQ(image->Cells()[0], 0xFFFF);
    EXPECT_EQ(image->Cells()[image->Count() - 1], 0xFFFF);
}

TEST(ImageBuffer, RefusesMoreThanAnyBoardTakes) {
    // Cut to 32 bits, the second and third counts would be 255 and 0, so the limit must be tested
    // on the 64-bit value.
    for (uint64_t cells : {ImageBuffer::kMaxCells + 1, uint64_t{0xFFFFFFFF} + 256, uint64_t{0xFFFFFFFF} + 1,
                           UINT64_MAX}) {
        EXPECT_EQ(ImageBuffer::Create(cells), nullptr) << cells;
    }
}

// Zero cells still give an object, which keeps an empty image apart from a refused one.
TEST(ImageBuffer, EmptyImageIsAnImage) {
    auto image = ImageBuffer::Create(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Count(), 0u);
}

}  // namespace
