// The libFuzzer entry of a target: a violation is a crash, with its text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline int FailOn(const std::string& violation) {
    if (violation.empty()) return 0;
    std::fprintf(stderr, "%s\n", violation.c_str());
    std::abort();
}
