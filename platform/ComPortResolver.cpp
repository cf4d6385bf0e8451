/*
 * Reads the number out of a port name, accepting one spelling for each number: "COM07" and "com7"
 * both give 0.
 */
#include "platform/ComPortResolver.h"

#include <algorithm>

bool ComPortResolver::IsDecimalDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ComPortResolver::PortNumber(const std::string& portName) {
    const std::string prefix = "COM";
    if (portName.rfind(prefix, 0) != 0) return 0;
    std::string digits = portName.substr(prefix.size());
    if (!IsDecimalDigits(digits) || digits.size() > 3 || digits[0] == '0') return 0;
    // At most three digits get here, so std::stoi cannot overflow.
    int n = std::stoi(digits);
    return n <= kLastPort ? n : 0;
}
