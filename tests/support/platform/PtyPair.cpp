#include "tests/support/platform/PtyPair.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Only a bound against hanging on a broken test; pty data arrives within microseconds.
constexpr int kGiveUpMs = 10000;

}  // namespace

PtyPair::PtyPair() {
    int slave = -1;
    char name[128] = {};
    if (openpty(&m_master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    // Not for the programs a test starts (Wine's server among them, which
    // outlives them): while another process held the board's end, closing
    // it here would not hang the line up.
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    // Settings made through the master apply to the slave: raw, so that
    // nothing is echoed or translated before the code under test opens it.
    termios tio{};
    tcgetattr(m_master, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_master, TCSANOW, &tio);
    close(slave);
    m_slavePath = name;
}

PtyPair::~PtyPair() { CloseMaster(); }

std::string PtyPair::SlaveDevName() const { return m_slavePath.substr(std::string("/dev/").size()); }

void PtyPair::Send(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("pty master write failed");
        done += static_cast<size_t>(n);
    }
}

std::vector<uint8_t> PtyPair::Receive(size_t count) {
    std::vector<uint8_t> bytes(count);
    size_t done = 0;
    while (done < count) {
        if (!WaitReadable(m_master)) break;
        ssize_t n = read(m_master, bytes.data() + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

bool PtyPair::SlaveIsOpen() const {
    // The master reports a hang-up while no one holds the slave.
    pollfd p{m_master, 0, 0};
    poll(&p, 1, 0);
    return (p.revents & POLLHUP) == 0;
}

void PtyPair::CloseMaster() {
    if (m_master >= 0) close(m_master);
    m_master = -1;
}

std::vector<uint8_t> Sequence(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    int n;
    do {
        n = poll(&p, 1, kGiveUpMs);
    } while (n < 0 && errno == EINTR);
    return n == 1 && (p.revents & POLLIN);
}
