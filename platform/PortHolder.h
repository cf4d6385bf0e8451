// Which programs hold a device open, as fuser finds them: each process's open
// descriptors are links under /proc/<pid>/fd that name what they refer to.
// Other users' processes are readable to root only; those are not seen.
//
// A pseudo-terminal's other end is not counted: the process that holds its
// master (a terminal emulator, a program that plays a board on it) is the
// line itself, and it may keep a slave descriptor of its own too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct PortHolder {
    pid_t pid;
    std::string name;  // /proc/<pid>/comm: the program's name, cut to 15 bytes by the kernel
};

// Every process other than this one that holds `devicePath` open (after
// resolving links such as /dev/serial/by-id/...), lowest id first; none when
// none is seen. procRoot: "/proc" except in tests.
std::vector<PortHolder> FindPortUsers(const std::string& devicePath, const std::string& procRoot = "/proc");
// The process, other than this one, that holds a flock on `devicePath`, as
// /proc/locks shows it; else the first of FindPortUsers; nothing when none is
// seen.
std::optional<PortHolder> FindPortHolder(const std::string& devicePath, const std::string& procRoot = "/proc");
