// What the processes of the Wine prefix have spent: a Windows program under
// Wine makes many of its calls through the prefix's wineserver, whose CPU
// counts as the program's.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/wine/WineCli.h"

// The CPU seconds each process of the Wine prefix has used so far, by
// process id; the wineserver's under id 0.
inline std::map<pid_t, double> PrefixCpu() {
    const std::string mark = "WINEPREFIX=" + WinePrefix();
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::map<pid_t, double> cpu;
    DIR* proc = ::opendir("/proc");
    while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        std::ifstream environment(folder + "/environ", std::ios::binary);
        std::string variable;
        bool inPrefix = false;
        while (!inPrefix && std::getline(environment, variable, '\0')) inPrefix = variable == mark;
        if (!inPrefix) continue;
        // Fields 14 and 15 of stat, after the name in brackets: user and system ticks.
        std::ifstream statFile(folder + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        const size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(stat.substr(nameEnd + 2));
        std::string field;
        unsigned long long user = 0, system = 0;
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number == 14) user = std::stoull(field);
            if (number == 15) system = std::stoull(field);
        }
        // Wine's own programs go by their .exe names; the benchmark and its
        // boards may carry the variable too.
        std::ifstream comm(folder + "/comm");
        std::string name;
        std::getline(comm, name);
        const double seconds = static_cast<double>(user + system) / tick;
        if (name.rfind("wineserver", 0) == 0) cpu[0] += seconds;
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) cpu[pid] += seconds;
    }
    if (proc) ::closedir(proc);
    return cpu;
}
