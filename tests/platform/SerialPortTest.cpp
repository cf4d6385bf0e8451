/*
 * Drives SerialPort on the slave side of a pseudo-terminal while PtyPair keeps the master and
 * plays the device at the far end. The fixture opens the port before each of its tests; tests that
 * must prepare the tty before the first Open make their own pair. Results are read back through
 * termios, ioctl, a second descriptor on the same slave or the bytes that reach the master.
 * Failures come as false plus errno, so errno is cleared before most calls that are expected to
 * fail.
 */
#include "platform/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/platform/PtyPair.h"
#include "tests/support/TempDir.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void; if tcgetattr fails,
// the test is marked failed and the zeroed struct is returned.
termios Settings(int fd) {
    termios tio{};
    EXPECT_EQ(tcgetattr(fd, &tio), 0);
    return tio;
}

class SerialPortTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the fixture's tests may take an open
    // port for granted.
    void SetUp() override { ASSERT_TRUE(port.Open(board.SlavePath())) << errno; }

    // Declared before port and therefore destroyed after it, so the pty outlives the port that
    // uses it.
    PtyPair board;
    SerialPort port;
};

TEST_F(SerialPortTest, OpensRaw19200EightNoneOneWithoutFlowControl) {
    // Leave the device cooked, slow and handshaking, as another program might;
    // a second descriptor keeps those settings alive across the reopen.
    int other = open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    termios cooked = Settings(other);
    cooked.c_cflag |= PARENB | CSTOPB | CRTSCTS;
    cooked.c_iflag |= IXON | IXOFF | ICRNL;
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_oflag |= OPOST;
    cooked.c_cc[VMIN] = 1;
    cfsetspeed(&cooked, B9600);
    ASSERT_EQ(tcsetattr(other, TCSANOW, &cooked), 0);
    // The fixture's port is still open at this point, so this also requires that Open can be
    // called again without a Close in between.
    ASSERT_TRUE(port.Open(board.SlavePath()));
    close(other);

    termios tio = Settings(port.Fd());
    EXPECT_EQ(cfgetospeed(&tio), B19200);
    EXPECT_EQ(cfgetispeed(&tio), B19200);
    // CSIZE is a mask over several bits, so the masked value is compared with CS8 instead of being
    // tested for nonzero.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_cc[VMIN], 1) << "another reader's blocking reads wait instead of ending";
    EXPECT_EQ(tio.c_cc[VTIME], 0);
    EXPECT_NE(fcntl(port.Fd(), F_GETFL) & O_NONBLOCK, 0) << "reads never wait; Write waits for room itself";
    EXPECT_NE(fcntl(port.Fd(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(SerialPortTest, OpenDiscardsWhatArrivedBefore) {
    int other = open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    board.Send({1, 2, 3});
    // Waits until the bytes have reached the slave's queue; otherwise Open might discard an empty
    // queue and the bytes would turn up afterwards.
    ASSERT_TRUE(WaitReadable(other));

    ASSERT_TRUE(port.Open(board.SlavePath()));
    // Starts at a value other than the expected 0, so a BytesWaiting that stores nothing is
    // noticed.
    uint32_t waiting = 99;
    ASSERT_TRUE(port.BytesWaiting(&waiting));
    EXPECT_EQ(waiting, 0u);
    close(other);
}

TEST_F(SerialPortTest, ReadReturnsAtOnceWithWhatHasArrived) {
    uint8_t buffer[16];
    // With nothing queued, Read gives 0 and not -1, although the descriptor is non-blocking.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);

    board.Send(Sequence(10));
    ASSERT_TRUE(WaitReadable(port.Fd()));
    uint32_t waiting = 0;
    // The ten bytes may arrive in pieces, so the count is polled until it is complete. If
    // WaitReadable gives up, the loop ends and the check below reports the short count.
    do {
        ASSERT_TRUE(port.BytesWaiting(&waiting));
    } while (waiting < 10 && WaitReadable(port.Fd()));
    EXPECT_EQ(waiting, 10u);

    ASSERT_EQ(port.Read(buffer, 4), 4);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), Sequence(4));
    ASSERT_TRUE(port.BytesWaiting(&waiting));
    EXPECT_EQ(waiting, 6u);
    ASSERT_EQ(port.Read(buffer, sizeof buffer), 6);
    // The first read took 4 of the 10 bytes, so the other 6 must go on from there with nothing
    // lost or repeated.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), Sequence(6, 4));
}

TEST_F(SerialPortTest, WriteSendsEveryByteWaitingForRoomAsTheBoardReads) {
    // Far more than a pty holds: the write waits while the board takes them.
    const std::vector<uint8_t> bytes = Sequence(1 << 20);
    std::vector<uint8_t> received;
    // The master has to be drained on another thread: Write returns only when all 1048576 bytes
    // have found room, so reading after it on this thread would never begin.
    std::thread reading([&] { received = board.Receive(bytes.size()); });
    size_t written = 0;
    const bool ok = port.Write(bytes.data(), bytes.size(), &written);
    // The thread fills received, so it must be joined before the vector is looked at.
    reading.join();
    EXPECT_TRUE(ok) << errno;
    EXPECT_EQ(written, bytes.size());
    EXPECT_TRUE(received == bytes) << received.size() << " bytes received";
}

TEST_F(SerialPortTest, WriteToAVanishedPeerFailsWithEio) {
    board.CloseMaster();
    const uint8_t byte = 0x2A;
    // Preset to 99 to show that a failed Write also stores its count, here 0.
    size_t written = 99;
    errno = 0;
    EXPECT_FALSE(port.Write(&byte, 1, &written));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(written, 0u);
}

// A pty has no modem lines or latency setting, yet the calls report success, so callers can treat
// it like a real adapter.
TEST_F(SerialPortTest, ModemAndLatencyRequestsAPtyCannotHonourSucceed) {
    EXPECT_TRUE(port.SetDtr());
    EXPECT_TRUE(port.SetLowLatency(true));
    EXPECT_TRUE(port.SetLowLatency(false));
}

TEST_F(SerialPortTest, BaudRatesAreTheStandardOnes) {
    const struct {
        uint32_t baud;
        speed_t speed;
    } cases[] = {{9600, B9600}, {19200, B19200}, {115200, B115200}, {4000000, B4000000}};
    for (const auto& c : cases) {
        ASSERT_TRUE(port.SetBaudRate(c.baud)) << c.baud;
        termios tio = Settings(port.Fd());
        EXPECT_EQ(cfgetospeed(&tio), c.speed) << c.baud;
        EXPECT_EQ(cfgetispeed(&tio), c.speed) << c.baud;
    }
    // An unlisted rate is refused and not rounded: 19201 fails although it is only one away from
    // 19200, and 0 is no exception.
    for (uint32_t unsupported : {0u, 12345u, 19201u}) {
        errno = 0;
        EXPECT_FALSE(port.SetBaudRate(unsupported)) << unsupported;
        EXPECT_EQ(errno, EINVAL) << unsupported;
    }
}

TEST_F(SerialPortTest, FramingTakesOneOrTwoStopBits) {
    ASSERT_TRUE(port.SetFraming(8, 2, SerialPort::Parity::None));
    EXPECT_NE(Settings(port.Fd()).c_cflag & CSTOPB, 0u);
    ASSERT_TRUE(port.SetFraming(8, 1, SerialPort::Parity::None));
    EXPECT_EQ(Settings(port.Fd()).c_cflag & CSTOPB, 0u);

    // Each pair breaks one limit by one step: 4 and 9 lie just outside 5 to 8 data bits, 0 and 3
    // just outside one or two stop bits.
    const struct {
        int dataBits;
        int stopBits;
    } invalid[] = {{4, 1}, {9, 1}, {8, 0}, {8, 3}};
    for (const auto& c : invalid) {
        errno = 0;
        EXPECT_FALSE(port.SetFraming(c.dataBits, c.stopBits, SerialPort::Parity::None))
            << c.dataBits << " " << c.stopBits;
        EXPECT_EQ(errno, EINVAL);
    }
}

TEST_F(SerialPortTest, DisableFlowControlClearsBothHandshakes) {
    // Open has already switched both handshakes off, so they are switched on again here; without
    // this the checks below would pass even if DisableFlowControl did nothing.
    termios tio = Settings(port.Fd());
    tio.c_cflag |= CRTSCTS;
    tio.c_iflag |= IXON | IXOFF;
    ASSERT_EQ(tcsetattr(port.Fd(), TCSANOW, &tio), 0);

    ASSERT_TRUE(port.DisableFlowControl());
    tio = Settings(port.Fd());
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(SerialPortTest, CloseReleasesTheDeviceAndMayBeRepeated) {
    EXPECT_TRUE(board.SlaveIsOpen());
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Fd(), -1);
    EXPECT_FALSE(board.SlaveIsOpen());
    // A second Close reports success as well, while the calls that need the device fail once it is
    // gone.
    EXPECT_TRUE(port.Close());

    uint32_t waiting = 0;
    EXPECT_FALSE(port.BytesWaiting(&waiting));
    EXPECT_FALSE(port.SetDtr());
}

// A terminal named as the port (say /dev/tty) must not be left raw at
// 19200 baud: Close gives back what Open found. A second descriptor keeps
// the pseudo-terminal's settings alive while the port is closed.
TEST(SerialPortClose, GivesBackTheTerminalSettingsFoundAtOpen) {
    PtyPair board;
    const int other = open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    termios cooked = Settings(other);
    cooked.c_cflag |= PARENB | CSTOPB;
    cooked.c_iflag |= IXON | ICRNL;
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_cc[VMIN] = 1;
    cooked.c_cc[VTIME] = 5;
    cfsetspeed(&cooked, B9600);
    ASSERT_EQ(tcsetattr(other, TCSANOW, &cooked), 0);
    // Read back instead of reusing cooked, because a tty driver may keep other bits than it was
    // asked for.
    const termios found = Settings(other);

    SerialPort port;
    ASSERT_TRUE(port.Open(board.SlavePath()));
    const termios whileOpen = Settings(other);
    ASSERT_EQ(cfgetospeed(&whileOpen), B19200) << "the port is set while open";
    EXPECT_TRUE(port.Close());

    const termios after = Settings(other);
    EXPECT_EQ(after.c_iflag, found.c_iflag);
    EXPECT_EQ(after.c_oflag, found.c_oflag);
    EXPECT_EQ(after.c_cflag, found.c_cflag);
    EXPECT_EQ(after.c_lflag, found.c_lflag);
    EXPECT_EQ(cfgetispeed(&after), B9600);
    EXPECT_EQ(cfgetospeed(&after), B9600);
    // Covers the control characters too, among them the VTIME of 5 set above, which the open port
    // has no use for.
    EXPECT_TRUE(std::equal(std::begin(after.c_cc), std::end(after.c_cc), std::begin(found.c_cc)));
    close(other);
}

// The missing path fails in the open itself, while the plain file can be opened and fails only as
// a non-terminal. In both cases errno must survive whatever clean-up follows, and the object must
// stay closed.
TEST(SerialPortOpen, FailsCleanlyKeepingErrno) {
    TempDir dir;
    const struct {
        std::string path;
        int err;
    } cases[] = {
        {dir.File("missing"), ENOENT},
        {dir.Write("plain-file", "not a tty"), ENOTTY},
    };
    for (const auto& c : cases) {
        SerialPort port;
        errno = 0;
        EXPECT_FALSE(port.Open(c.path)) << c.path;
        EXPECT_EQ(errno, c.err) << c.path;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.Fd(), -1);
    }
}

}  // namespace

namespace {

// TIOCGEXCL: whether the tty refuses further opens.
int ExclusiveFlag(int fd) {
    // Starts at -1, so a failed ioctl cannot be mistaken for either state of the flag.
    int on = -1;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &on), 0);
    return on;
}

TEST_F(SerialPortTest, ASecondOpenerIsRefusedUntilThePortIsClosed) {
    EXPECT_EQ(ExclusiveFlag(port.Fd()), 1);
    SerialPort second;
    errno = 0;
    EXPECT_FALSE(second.Open(board.SlavePath()));
    EXPECT_EQ(errno, EBUSY) << "the lock is taken; root passes TIOCEXCL, so the lock is what refuses here";
    EXPECT_FALSE(second.IsOpen());

    ASSERT_TRUE(port.Close());
    const int other = open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(ExclusiveFlag(other), 0) << "the tty's exclusive flag goes with the port";
    close(other);
    // The object whose Open was refused earlier is used again, so a refusal must leave it fit for
    // another try.
    EXPECT_TRUE(second.Open(board.SlavePath())) << errno;
}

// A program that takes the tty with TIOCEXCL and no lock, as programs that
// know no lock do. The kernel refuses it to every other opener but root; the
// open refuses root too (the tests run as root), and leaves the flag and the
// settings to the program that set them.
TEST(SerialPortOpen, ATtyAnotherProgramHoldsExclusiveIsBusyAndStaysItsOwn) {
    PtyPair board;
    const int other = open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    const termios found = Settings(other);

    SerialPort port;
    errno = 0;
    EXPECT_FALSE(port.Open(board.SlavePath()));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(ExclusiveFlag(other), 1) << "the holder's exclusive mode stays set";
    const termios after = Settings(other);
    EXPECT_EQ(after.c_cflag, found.c_cflag);
    EXPECT_EQ(after.c_lflag, found.c_lflag);

    // The flag belongs to the tty and not to a descriptor, so other sees the 1 that the port sets
    // in the next steps and the 0 after its Close.
    ASSERT_EQ(ioctl(other, TIOCNXCL), 0);
    EXPECT_TRUE(port.Open(board.SlavePath())) << "the holder gave the tty up: " << errno;
    EXPECT_EQ(ExclusiveFlag(other), 1) << "now the port's own";
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(ExclusiveFlag(other), 0);
    close(other);
}

// A program that reads the tty without a lock (cat) and sat in a read when
// the port opened: its read began under the tty's earlier settings (at
// least one byte), and until a byte comes it holds the tty's read lock.
TEST(SerialPortRead, NeverWaitsBehindAnotherProgramsPendingRead) {
    PtyPair board;
    const pid_t reader = fork();
    if (reader == 0) {
        const int fd = open(board.SlavePath().c_str(), O_RDONLY | O_NOCTTY);
        char byte = 0;
        // _exit ends the child without running the parent's destructors or gtest code; status 0
        // means that it read exactly 0x2A.
        _exit(fd >= 0 && read(fd, &byte, 1) == 1 && byte == 0x2A ? 0 : 1);
    }
    ASSERT_GT(reader, 0);
    // Until the kernel shows it blocked in read(), the only call of it that
    // waits (/proc/<pid>/syscall starts with the call's number); bounded
    // only against hanging.
    const std::string inRead = std::to_string(SYS_read);
    std::string call;
    // At most 10000 naps of 1 ms, so roughly ten seconds or a little more before giving up.
    for (int i = 0; i < 10000 && call != inRead; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::ifstream("/proc/" + std::to_string(reader) + "/syscall") >> call;
    }
    // Not an ASSERT, since returning here would skip sending the child its byte and waiting for
    // it.
    EXPECT_EQ(call, inRead);

    SerialPort port;
    EXPECT_TRUE(port.Open(board.SlavePath())) << errno;
    uint8_t bytes[4];
    EXPECT_EQ(port.Read(bytes, sizeof bytes), 0);

    board.Send({0x2A});
    int status = -1;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader took the byte it waited for";
}

TEST_F(SerialPortTest, AHangUpIsSeenWithTheCodeTransfersFailWith) {
    EXPECT_FALSE(port.HungUp());
    board.CloseMaster();
    uint8_t byte = 0;
    EXPECT_EQ(port.Read(&byte, 1), 0) << "a hung-up tty reads as end of file";
    errno = 0;
    // Read gives 0 for an empty queue as well as for a hang-up, so HungUp is what tells them
    // apart. It sets EIO, the code that Write fails with once the peer has gone.
    EXPECT_TRUE(port.HungUp());
    EXPECT_EQ(errno, EIO);
}

}  // namespace
