// The windows the X server shows, found by title through xdotool: for tests
// and benchmarks that start a window program as a process of its own (the
// Linux Tavrin, Tavrin.exe under Wine) and watch it from outside.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

// How many shown windows carry a title that matches `name` (a regular
// expression, given to xdotool in single quotes); -1 when xdotool cannot run.
inline int WindowsNamed(const std::string& name) {
    const std::string command = "xdotool search --onlyvisible --name '" + name + "' 2>/dev/null";
    FILE* found = ::popen(command.c_str(), "r");
    if (!found) return -1;
    int lines = 0;
    for (int c; (c = std::fgetc(found)) != EOF;) lines += c == '\n';
    ::pclose(found);
    return lines;
}

// Waits up to `ms` milliseconds, looking every 100 ms, until `count` shown
// windows match `name`.
inline bool WaitForWindows(const std::string& name, int count, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
        if (WindowsNamed(name) == count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
