#include "tests/support/wine/ComLease.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/support/wine/WineCli.h"

namespace {

constexpr int kPorts = 8;  // COM1 .. COM8, as scripts/lib/wine-prefix maps them
constexpr std::chrono::seconds kWaitBound(120);

std::string PortsFolder() { return WinePrefix() + "/tavrin-ports"; }

}  // namespace

ComLease::ComLease() {
    StartWine();
    const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
    while (number_ == 0) {
        for (int n = 1; n <= kPorts && number_ == 0; ++n) {
            const std::string lock = PortsFolder() + "/com" + std::to_string(n) + ".lock";
            const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) throw std::runtime_error("cannot open " + lock + ": " + std::strerror(errno));
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                number_ = n;
                lockFd_ = fd;
            } else {
                ::close(fd);
            }
        }
        if (number_ == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                throw std::runtime_error("no COM port of the Wine prefix came free");
            ::poll(nullptr, 0, 50);
        }
    }
    // A link a test left behind when it was killed leads to a pty that is gone.
    std::error_code ignored;
    std::filesystem::remove(LinkPath(), ignored);
}

ComLease::~ComLease() {
    std::error_code ignored;
    std::filesystem::remove(LinkPath(), ignored);
    ::close(lockFd_);
}

std::string ComLease::LinkPath() const { return PortsFolder() + "/com" + std::to_string(number_); }

void ComLease::PointAt(const std::string& device) {
    // Made beside the link and renamed over it: Wine never finds COMn missing
    // or half made.
    const std::string next = LinkPath() + ".next";
    std::error_code ignored;
    std::filesystem::remove(next, ignored);
    std::filesystem::create_symlink(device, next);
    std::filesystem::rename(next, LinkPath());
}
