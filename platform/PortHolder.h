// Which program holds a device open, as fuser finds it: each process's open
// descriptors are links under /proc/<pid>/fd that name what they refer to.
// Other users' processes are readable to root only; those are not seen.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

struct PortHolder {
    pid_t pid;
    std::string name;  // /proc/<pid>/comm: the program's name, cut to 15 bytes by the kernel
};

// The process, other than this one, that holds a flock on `devicePath` (after
// resolving links such as /dev/serial/by-id/...), as /proc/locks shows it;
// else the one with the lowest id that holds it open; nothing when none is
// seen. procRoot: "/proc" except in tests.
std::optional<PortHolder> FindPortHolder(const std::string& devicePath, const std::string& procRoot = "/proc");
