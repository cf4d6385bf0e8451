/*
 * Opens the pseudo-terminal pair, sets both ends up as a raw serial line and manages the optional
 * link to the slave. System call failures that are checked become std::system_error carrying
 * errno. The destructor relies on Close, which can run repeatedly because it resets what it
 * releases.
 */
#include "tools/virtual-board/Pty.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

void MakeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) Fail("tcgetattr");
    // Raw mode turns off echo, line editing and newline translation, which would alter binary
    // traffic.
    cfmakeraw(&settings);
    // The line the board stands for: 19200 baud, 8N1, no flow control.
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &settings) != 0) Fail("tcsetattr");
}

}  // namespace

Pty::Pty() {
    char name[PATH_MAX];
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) Fail("openpty");
    slavePath_ = name;
    try {
        MakeRaw(master_);
        MakeRaw(slave_);
        int flags = fcntl(master_, F_GETFL);
        if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) Fail("fcntl");
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(slave_, F_SETFD, FD_CLOEXEC);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the descriptors
        // are released here.
        Close();
        throw;
    }
}

Pty::~Pty() { Close(); }

void Pty::Link(const std::string& path) {
    if (symlink(slavePath_.c_str(), path.c_str()) != 0) {
        // lstat examines the link itself, so a dangling link left behind can still be replaced.
        struct stat existing {};
        if (errno != EEXIST || lstat(path.c_str(), &existing) != 0 || !S_ISLNK(existing.st_mode)) {
            Fail("cannot link " + path);
        }
        if (unlink(path.c_str()) != 0 || symlink(slavePath_.c_str(), path.c_str()) != 0) Fail("cannot link " + path);
    }
    linkPath_ = path;
}

void Pty::Close() {
    if (!linkPath_.empty()) unlink(linkPath_.c_str());
    linkPath_.clear();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    slave_ = master_ = -1;
}
