// Random runs for the soak: a board, Flash or EEPROM, an erase mode and a
// file of a few runs of bytes, some of them whole pages, within the memory.
#pragma once

#include <random>

#include "tests/soak/RunForecast.h"

RunPlan PlanRun(std::mt19937& random);
