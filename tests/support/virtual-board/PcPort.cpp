/*
 * Opens a pty slave in raw mode and moves bytes over its descriptor, which the object owns until
 * its destructor closes it. Receive and Fails fix a deadline on the steady clock first and poll
 * for what is left of it, so interrupted calls and bytes that trickle in do not stretch the wait.
 */
#include "tests/support/virtual-board/PcPort.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int Remaining(Clock::time_point deadline) {
    // Rounded up, so 0.4 ms left polls for 1 ms instead of spinning at 0. A passed deadline gives
    // 0, because a negative time-out would make poll wait forever.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

}  // namespace

PcPort::PcPort(const std::string& path) {
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        ADD_FAILURE() << "cannot open " << path << ": " << std::strerror(errno);
        return;
    }
    // A pty has no baud rate; raw mode is what matters, and reads follow poll.
    termios settings{};
    tcgetattr(fd_, &settings);
    cfmakeraw(&settings);
    EXPECT_EQ(tcsetattr(fd_, TCSANOW, &settings), 0);
}

PcPort::~PcPort() {
    if (fd_ >= 0) close(fd_);
}

bool PcPort::Send(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take part of the bytes; the next turn goes on from there.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> PcPort::Receive(std::size_t count, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::vector<std::uint8_t> received;
    while (received.size() < count) {
        pollfd port{fd_, POLLIN, 0};
        int ready = poll(&port, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR) continue;
        // A hang-up with bytes still queued sets POLLIN too, so those bytes are read before the
        // loop ends.
        if (ready <= 0 || !(port.revents & POLLIN)) break;
        std::uint8_t buffer[256];
        // Capped at what is still missing, so later bytes stay queued for the next Receive.
        ssize_t n = read(fd_, buffer, std::min(sizeof buffer, count - received.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        received.insert(received.end(), buffer, buffer + n);
    }
    return received;
}

bool PcPort::NothingWaiting() const {
    pollfd port{fd_, POLLIN, 0};
    return poll(&port, 1, 0) == 0;
}

bool PcPort::Fails(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        pollfd port{fd_, POLLIN, 0};
        int ready = poll(&port, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        // Tested before reading, so a hang-up counts even with unread data.
        if (port.revents & (POLLHUP | POLLERR)) return true;
        std::uint8_t byte;
        // A byte that arrives here is consumed, and a later Receive will not see it.
        ssize_t n = read(fd_, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        return n <= 0;
    }
}
