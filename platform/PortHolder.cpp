#include "platform/PortHolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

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

}  // namespace

std::optional<PortHolder> FindPortHolder(const std::string& devicePath, const std::string& procRoot) {
    std::error_code ec;
    const fs::path device = fs::canonical(devicePath, ec);
    if (ec) return std::nullopt;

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
        if (!HoldsOpen(processDir, device)) continue;
        std::string comm;
        std::getline(std::ifstream(processDir / "comm"), comm);
        return PortHolder{pid, comm};
    }
    return std::nullopt;
}
