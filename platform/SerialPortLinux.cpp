#include "platform/SerialPort.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads the current settings, lets `change` edit them and applies them at once.
template <class Change>
bool UpdateTermios(int fd, Change change) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    if (!change(tio)) return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

bool SpeedFor(uint32_t baud, speed_t* speed) {
    static constexpr std::pair<uint32_t, speed_t> kRates[] = {
        {50, B50},         {75, B75},         {110, B110},       {134, B134},
        {150, B150},       {200, B200},       {300, B300},       {600, B600},
        {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
        {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& [rate, code] : kRates) {
        if (rate == baud) {
            *speed = code;
            return true;
        }
    }
    errno = EINVAL;
    return false;
}

// Modem lines and the serial-driver ioctls do not exist on a pseudo-terminal
// (ENOTTY) and some drivers do not implement them (EINVAL); such a port simply
// has nothing to set.
bool NotSupportedByDevice(int err) { return err == ENOTTY || err == EINVAL; }

// The descriptor does not block (see Open): a full output buffer is waited
// out here. A line that hangs up meanwhile wakes the wait, and the next
// write reports it.
bool WaitWritable(int fd) {
    pollfd p{fd, POLLOUT, 0};
    int n;
    do {
        n = poll(&p, 1, -1);
    } while (n < 0 && errno == EINTR);
    return n == 1;
}

// ---- exclusive use ----
// Two programs reading one port steal each other's reply bytes, so the port is
// taken for this process alone, in the two ways Linux offers: flock, the
// convention other serial tools honour (a second flock fails with
// EWOULDBLOCK, reported as EBUSY like any port in use), and TIOCEXCL, which
// makes the kernel refuse further opens of the tty with EBUSY even to
// programs that take no lock. Root (CAP_SYS_ADMIN) passes that refusal, so
// a tty found already exclusive is refused here as the kernel refuses it to
// everyone else: another program set the flag (this process's own ports hold
// the lock, which the flock above has found), and it stays that program's.
// Devices that are no tty keep the lock alone.
bool TakeExclusive(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) errno = EBUSY;
        return false;
    }
    int held = 0;
    if (ioctl(fd, TIOCGEXCL, &held) == 0 && held) {
        errno = EBUSY;
        return false;
    }
    if (ioctl(fd, TIOCEXCL) == 0) return true;
    return NotSupportedByDevice(errno);
}

// The flock goes with the descriptor; the tty's exclusive flag does not: a
// pseudo-terminal's slave keeps it while its master is open, so it is
// cleared before the descriptor goes (a device that is no tty has none).
// Only for descriptors whose TakeExclusive succeeded: the flag is then ours.
void ReleaseExclusive(int fd) { ioctl(fd, TIOCNXCL); }

}  // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& path) {
    Close();
    // O_NONBLOCK: without CLOCAL yet, a real UART would wait for carrier
    // detect in the open. It stays, so that a read returns at once with
    // whatever has arrived, possibly nothing: a program that has the tty open
    // without a lock (cat) and sat in a read when the port opened holds the
    // tty's read lock until bytes come, and a read that waited for it would
    // hang the run on a silent board. Write waits for room itself.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    // A port that another program holds is left exactly as it is: its
    // settings untouched and its own exclusive use in place.
    if (!TakeExclusive(fd)) {
        int err = errno;
        ::close(fd);
        errno = err;
        return false;
    }
    if (tcgetattr(fd, &m_found) != 0) {
        int err = errno;
        ReleaseExclusive(fd);
        ::close(fd);
        errno = err;
        return false;
    }

    bool ok = UpdateTermios(fd, [](termios& tio) {
        cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // Reads are the descriptor's to keep from waiting. The settings are
        // the tty's, shared with any program that reads it alongside: with
        // VMIN 0 its blocking reads would return end of file and a cat
        // would end, no longer there to be named when the reply it took
        // does not come.
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        return cfsetispeed(&tio, B19200) == 0 && cfsetospeed(&tio, B19200) == 0;
    });
    if (ok) ok = tcflush(fd, TCIFLUSH) == 0;
    m_fd = fd;
    if (!ok) {
        int err = errno;
        Close();
        errno = err;
        return false;
    }
    return true;
}

bool SerialPort::Close() {
    if (m_fd < 0) return true;
    // TCSADRAIN: the last bytes written may still be on their way out of
    // the UART, and a change of baud rate now would garble them. A device
    // that has gone away (EIO: unplugged, hung up) has nothing to give back.
    bool restored = tcsetattr(m_fd, TCSADRAIN, &m_found) == 0 || errno == EIO;
    // Linux releases the descriptor even when close fails; retrying could
    // close a descriptor that another open has been given meanwhile.
    int fd = std::exchange(m_fd, -1);
    ReleaseExclusive(fd);
    return ::close(fd) == 0 && restored;
}

bool SerialPort::IsOpen() const { return m_fd >= 0; }

int SerialPort::Fd() const { return m_fd; }

// Waits here go through the descriptor (Fd).
void* SerialPort::ReceiveEvent() const { return nullptr; }

long SerialPort::Read(uint8_t* dest, size_t maxCount) {
    size_t total = 0;
    while (total < maxCount) {
        ssize_t n = ::read(m_fd, dest + total, maxCount - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            if (total > 0) break;
            return -1;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    return static_cast<long>(total);
}

bool SerialPort::WaitReadable(int timeoutMs) const {
    pollfd p{m_fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    // Data, the deadline or a signal ends the wait. A hung-up line reports
    // itself at once and for ever, so then the time is slept out.
    if (ready <= 0) return false;
    if (!(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
    poll(nullptr, 0, timeoutMs);
    return false;
}

bool SerialPort::Write(const uint8_t* bytes, size_t count, size_t* written) {
    size_t total = 0;
    bool ok = true;
    while (total < count) {
        ssize_t n = ::write(m_fd, bytes + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN && WaitWritable(m_fd)) continue;
            ok = false;
            break;
        }
        total += static_cast<size_t>(n);
    }
    if (written) *written = total;
    return ok;
}

bool SerialPort::BytesWaiting(uint32_t* count) const {
    int waiting = 0;
    if (ioctl(m_fd, FIONREAD, &waiting) != 0) return false;
    *count = static_cast<uint32_t>(waiting);
    return true;
}

bool SerialPort::HungUp() const {
    // A hung-up tty polls as POLLHUP/POLLERR at once and for ever, and its
    // reads return 0 like a quiet line; its ioctls fail with the code the
    // kernel gives for it (EIO).
    pollfd p{m_fd, 0, 0};
    if (poll(&p, 1, 0) != 1 || !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    int waiting = 0;
    if (ioctl(m_fd, FIONREAD, &waiting) == 0) errno = EIO;
    return true;
}

bool SerialPort::SetDtr() {
    int bits = TIOCM_DTR;
    if (ioctl(m_fd, TIOCMBIS, &bits) == 0) return true;
    return NotSupportedByDevice(errno);
}

bool SerialPort::SetLowLatency(bool on) {
    serial_struct serial{};
    if (ioctl(m_fd, TIOCGSERIAL, &serial) != 0) return NotSupportedByDevice(errno);
    if (on)
        serial.flags |= ASYNC_LOW_LATENCY;
    else
        serial.flags &= ~ASYNC_LOW_LATENCY;
    if (ioctl(m_fd, TIOCSSERIAL, &serial) == 0) return true;
    return NotSupportedByDevice(errno);
}

bool SerialPort::SetBaudRate(uint32_t baud) {
    speed_t speed{};
    if (!SpeedFor(baud, &speed)) return false;
    return UpdateTermios(m_fd, [speed](termios& tio) {
        return cfsetispeed(&tio, speed) == 0 && cfsetospeed(&tio, speed) == 0;
    });
}

bool SerialPort::SetFraming(int dataBits, int stopBits, Parity parity) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (dataBits < 5 || dataBits > 8 || (stopBits != 1 && stopBits != 2)) {
        errno = EINVAL;
        return false;
    }
    return UpdateTermios(m_fd, [&](termios& tio) {
        tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD);
        tio.c_cflag |= kSizes[dataBits - 5];
        if (stopBits == 2) tio.c_cflag |= CSTOPB;
        if (parity != Parity::None) tio.c_cflag |= PARENB;
        if (parity == Parity::Odd) tio.c_cflag |= PARODD;
        return true;
    });
}

bool SerialPort::DisableFlowControl() {
    return UpdateTermios(m_fd, [](termios& tio) {
        tio.c_cflag &= ~CRTSCTS;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        return true;
    });
}
