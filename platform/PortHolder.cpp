#include "platform/PortHolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/FileText.h"

namespace fs = std::filesystem;

namespace {

bool IsPid(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HoldsOpen(const fs::path& processDir, const fs::path& device) {
    std::error_code ec;
    fs::directory_iterator fds(processDir / "fd", ec);
    for (; !ec && fds != fs::directory_iterator(); fds.increment(ec)) {
        std::error_code unreadable;
        if (fs::read_symlink(fds->path(), unreadable) == device) return true;
    }
    return false;
}

// /proc/locks of a busy machine stays far below this.
constexpr size_t kProcFileLimit = 1 << 20;

std::string ProgramName(const fs::path& processDir) {
    // /proc files report a size of 0 and are read to their end.
    const std::optional<std::string> comm = ReadFileText((processDir / "comm").string(), kProcFileLimit);
    return comm ? comm->substr(0, comm->find('\n')) : std::string();
}

// The process that holds a flock on the device: /proc/locks lines read
// "1: FLOCK  ADVISORY  WRITE 1234 00:05:3 0 EOF", the file named by the
// major and minor (hex) of its file system and its inode. Several processes
// may have a tty open; the one with the lock is the one that uses it.
std::optional<pid_t> LockHolder(const fs::path& device, const std::string& procRoot) {
    struct stat st {};
    if (stat(device.c_str(), &st) != 0) return std::nullopt;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    const std::optional<std::string> text = ReadFileText((fs::path(procRoot) / "locks").string(), kProcFileLimit);
    std::istringstream locks(text.value_or(""));
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, file;
        long pid = 0;
        if (fields >> id >> kind >> mode >> access >> pid >> file && kind == "FLOCK" && file == wanted &&
            pid != ::getpid())
            return static_cast<pid_t>(pid);
    }
    return std::nullopt;
}

}  // namespace

std::optional<PortHolder> FindPortHolder(const std::string& devicePath, const std::string& procRoot) {
    std::error_code ec;
    const fs::path device = fs::canonical(devicePath, ec);
    if (ec) return std::nullopt;

    if (const std::optional<pid_t> locker = LockHolder(device, procRoot))
        return PortHolder{*locker, ProgramName(fs::path(procRoot) / std::to_string(*locker))};

    std::vector<pid_t> pids;
    fs::directory_iterator it(procRoot, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsPid(name)) pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::sort(pids.begin(), pids.end());
    for (pid_t pid : pids) {
        if (pid == ::getpid()) continue;
        const fs::path processDir = fs::path(procRoot) / std::to_string(pid);
        if (HoldsOpen(processDir, device)) return PortHolder{pid, ProgramName(processDir)};
    }
    return std::nullopt;
}
