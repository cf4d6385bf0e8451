/*
 * Wraps a pseudo-terminal pair and hides the kernel's delay in moving bytes between its ends.
 * Drain empties what the core sent, and Deliver writes replies and then watches the slave's count
 * of pending bytes until all have arrived, so its caller can treat delivery as immediate.
 */
#include "tests/fuzz/ScriptedLine.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

// Gives -1 when the count cannot be had, which Deliver takes as failure while it waits.
int Pending(int fd) {
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

}  // namespace

ScriptedLine::ScriptedLine() {
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    slavePath_ = name;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Drain reads until nothing is left; on a blocking master its last read would hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

ScriptedLine::~ScriptedLine() {
    close(slave_);
    close(master_);
}

void ScriptedLine::Drain(std::vector<uint8_t>& out) {
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Ends the loop when no byte is waiting, as well as on a real error.
        if (n <= 0) return;
        out.insert(out.end(), buffer, buffer + n);
    }
}

bool ScriptedLine::Readable() const { return Pending(slave_) > 0; }

bool ScriptedLine::Deliver(const uint8_t* bytes, size_t count) {
    if (count > kMaxDelivery) count = kMaxDelivery;
    // Arrival is measured as growth over this count: with 2 bytes pending before and 5 to deliver,
    // the wait ends at 7.
    const int before = Pending(slave_);
    size_t written = 0;
    while (written < count) {
        const ssize_t n = write(master_, bytes + written, count - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const int now = Pending(slave_);
        if (now < 0) return false;
        if (static_cast<size_t>(now - before) >= count) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (now == before) {
            // Nothing arrived yet: sleep until the first byte does.
            pollfd p{slave_, POLLIN, 0};
            // The 10 ms limit makes the loop come back to the deadline even if no byte ever
            // arrives.
            poll(&p, 1, 10);
        } else {
            // Part of it is there; the rest follows in the same flush.
            sched_yield();
        }
    }
}
