/*
 * Joins the chip's name and the erase word into one test name.
 */
#include "tests/e2e/ChipAndModeTest.h"

std::string ChipAndModeName(const ::testing::TestParamInfo<ChipAndMode>& info) {
    return ChipTestName(std::get<0>(info.param)) + "_" + EraseOption(std::get<1>(info.param));
}
