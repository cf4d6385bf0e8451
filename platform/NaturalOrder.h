// Orders device names the way people count them: "ttyUSB2" before "ttyUSB10".
#pragma once

#include <string_view>

// Compares runs of decimal digits by their value and everything else byte by
// byte; of two equal values the one with fewer leading zeros comes first.
bool NaturalLess(std::string_view a, std::string_view b);
