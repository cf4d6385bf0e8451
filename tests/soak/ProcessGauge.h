// What this process holds: open file descriptors and resident memory, to show
// that repeated runs leak neither.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

inline long OpenDescriptors() {
    long count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

// VmRSS in KiB; -1 when /proc does not tell.
inline long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        std::getline(status, key);
    }
    return -1;
}
