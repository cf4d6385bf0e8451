#include "platform/PortHolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/FileText.h"

namespace fs = std::filesystem;

namespace {

bool IsPid(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// /proc/locks of a busy machine stays far below this.
constexpr size_t kProcFileLimit = 1 << 20;

// The index of a pseudo-terminal slave, /dev/pts/<index> on a devpts file
// system; nothing for any other device.
std::optional<std::string> PtyIndex(const fs::path& device) {
    struct statfs fileSystem {};
    if (statfs(device.c_str(), &fileSystem) != 0 || fileSystem.f_type != DEVPTS_SUPER_MAGIC) return std::nullopt;
    return device.filename().string();
}

// A master descriptor reads as the multiplexer (/dev/ptmx, or ptmx in the
// devpts mount); its /proc/<pid>/fdinfo entry tells which pair it is the
// master of ("tty-index:\t3").
bool IsMasterOf(const fs::path& target, const fs::path& fdInfo, const std::string& ptyIndex) {
    if (target.filename() != "ptmx") return false;
    std::istringstream fields(ReadFileText(fdInfo.string(), kProcFileLimit).value_or(""));
    for (std::string field; fields >> field;) {
        std::string value;
        if (field == "tty-index:" && fields >> value) return value == ptyIndex;
    }
    return false;
}

// Whether the process holds the device open, and is not its pty's other end.
bool UsesDevice(const fs::path& processDir, const fs::path& device, const std::optional<std::string>& ptyIndex) {
    bool holdsDevice = false;
    std::error_code ec;
    fs::directory_iterator fds(processDir / "fd", ec);
    for (; !ec && fds != fs::directory_iterator(); fds.increment(ec)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(fds->path(), unreadable);
        if (unreadable) continue;
        if (target == device) holdsDevice = true;
        if (ptyIndex && IsMasterOf(target, processDir / "fdinfo" / fds->path().filename(), *ptyIndex)) return false;
    }
    return holdsDevice;
}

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

std::vector<PortHolder> FindPortUsers(const std::string& devicePath, const std::string& procRoot) {
    std::error_code ec;
    const fs::path device = fs::canonical(devicePath, ec);
    if (ec) return {};
    const std::optional<std::string> ptyIndex = PtyIndex(device);

    std::vector<pid_t> pids;
    fs::directory_iterator it(procRoot, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsPid(name)) pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::sort(pids.begin(), pids.end());
    std::vector<PortHolder> users;
    for (pid_t pid : pids) {
        if (pid == ::getpid()) continue;
        const fs::path processDir = fs::path(procRoot) / std::to_string(pid);
        if (UsesDevice(processDir, device, ptyIndex)) users.push_back({pid, ProgramName(processDir)});
    }
    return users;
}

std::optional<PortHolder> FindPortHolder(const std::string& devicePath, const std::string& procRoot) {
    std::error_code ec;
    const fs::path device = fs::canonical(devicePath, ec);
    if (ec) return std::nullopt;

    if (const std::optional<pid_t> locker = LockHolder(device, procRoot))
        return PortHolder{*locker, ProgramName(fs::path(procRoot) / std::to_string(*locker))};
    const std::vector<PortHolder> users = FindPortUsers(device.string(), procRoot);
    if (users.empty()) return std::nullopt;
    return users.front();
}
