// tavrin-cli's --erase value for each erase mode of a run.
#pragma once

#include <ostream>

#include "programming/EraseMode.h"

const char* EraseOption(EraseMode mode);

inline void PrintTo(EraseMode mode, std::ostream* out) { *out << EraseOption(mode); }
