// End-to-end tests parameterised over the chips and the erase modes.
#pragma once

#include <string>
#include <tuple>

#include "tests/e2e/SimulatedChipTest.h"

using ChipAndMode = std::tuple<FirmwareChip, EraseMode>;

class ChipAndModeTest : public SimulatedChipTest, public ::testing::WithParamInterface<ChipAndMode> {
protected:
    const FirmwareChip& Chip() const { return std::get<0>(GetParam()); }
    EraseMode Mode() const { return std::get<1>(GetParam()); }
};

// "atmega88_page" and the like.
std::string ChipAndModeName(const ::testing::TestParamInfo<ChipAndMode>& info);
