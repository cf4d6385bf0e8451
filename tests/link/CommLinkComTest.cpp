/*
 * Exercises the link over a serial port, with a pseudo-terminal in the place of the board: the
 * link holds the slave side and the tests send, listen or hang up on the master side. A settings
 * file written for each test maps COM names to device paths. Received bytes take two steps, which
 * most cases here rely on: PollReceive moves them from the port into the link's buffer, and Read
 * hands them over from there. Errors reach the user through the sink, except for a failed open,
 * whose reason is asked for with OpenFailure.
 */
#include "link/CommLink.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/link/LinkSteps.h"
#include "tests/support/platform/PtyPair.h"
#include "tests/support/TempDir.h"
#include "tests/support/RecordingSink.h"

namespace {

// A board on a pty, reached as COM3 through the settings file's "Ports" section.
class CommLinkComTest : public ::testing::Test {
protected:
    // COM3 leads to the live pty and COM9 to a name in the temporary folder that nothing creates,
    // so one settings file serves both the open that works and the one that fails.
    void SetUp() override {
        link.SetIniPath(dir.Write("Kelvane.ini", "[Setting]\nFlashErase=2\n[Ports]\nCOM3=" +
                                                         board.SlavePath() + "\nCOM9=" + dir.File("no-such-tty") +
                                                         "\n"));
    }

    // A failed ASSERT returns from this helper only; the test that called it runs on.
    void OpenCom3() {
        ASSERT_EQ(link.OpenComPort("COM3"), 1);
        ASSERT_EQ(link.Kind(), LINK_COM);
    }

    // The count starts at 0xDEAD, above any maxCount used here, so a Read that succeeds without
    // setting it fails the check. The eight spare bytes keep a small overrun inside the vector,
    // and a count beyond maxCount yields an empty result instead of growing it.
    std::vector<uint8_t> ReadUpTo(uint32_t maxCount) {
        std::vector<uint8_t> bytes(maxCount + 8, 0xEE);
        uint32_t read = 0xDEAD;
        EXPECT_EQ(link.Read(bytes.data(), maxCount, &read), 1);
        EXPECT_LE(read, maxCount);
        bytes.resize(read <= maxCount ? read : 0);
        return bytes;
    }

    // The order matters: link is built last, from sink, and destroyed first, while the sink, the
    // pty and the folder still exist.
    TempDir dir;
    PtyPair board;
    RecordingSink sink;
    CCommLink link{sink};
};

TEST_F(CommLinkComTest, OpensTheMappedPortAndNothingIsWaiting) {
    OpenCom3();
    EXPECT_GE(link.PollFd(), 0);
    EXPECT_TRUE(board.SlaveIsOpen());
    EXPECT_TRUE(ReadUpTo(16).empty());
    EXPECT_TRUE(sink.messages.empty());
}

// A device path needs no entry in the Ports section.
TEST_F(CommLinkComTest, OpensADevicePathAsItStands) {
    ASSERT_EQ(link.OpenComPort(board.SlavePath()), 1);
    EXPECT_EQ(link.Kind(), LINK_COM);
    EXPECT_TRUE(board.SlaveIsOpen());
}

TEST_F(CommLinkComTest, TheDevicePathIsTheResolvedPortAndOutlivesCloseUntilAFailedOpen) {
    EXPECT_EQ(link.DevicePath(), "");
    OpenCom3();
    EXPECT_EQ(link.DevicePath(), board.SlavePath()) << "COM3 as the Ports section maps it";
    link.Close();
    EXPECT_EQ(link.DevicePath(), board.SlavePath()) << "a failed exchange names it after the close";
    // COM9 does map to a path, but as that path does not open, it is not kept.
    EXPECT_EQ(link.OpenComPort("COM9"), 0);
    EXPECT_EQ(link.DevicePath(), "");
}

TEST_F(CommLinkComTest, WriteSendsTheBytes) {
    OpenCom3();
    ExpectIdentifyArrives(link, board);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(CommLinkComTest, PollReceiveTakesOneBytePerPass) {
    OpenCom3();
    board.Send(Sequence(5));
    // Waits for the bytes to reach the slave side, so that the passes below do not run ahead of
    // them.
    ASSERT_TRUE(WaitReadable(link.PollFd()));
    uint32_t available = 0;
    link.PollReceive(&available);
    EXPECT_EQ(available, 1u);
    // The count is the total now buffered, not what this pass took: 1, then 2, with three bytes
    // still in the port.
    link.PollReceive(&available);
    EXPECT_EQ(available, 2u);
}

// With 20 buffered and 16 asked, the first Read gives values 0 to 15, the second the four from 16
// on and the third nothing, which still counts as success.
TEST_F(CommLinkComTest, ReadHandsOverBufferedBytesInOrderAndKeepsTheRest) {
    const struct {
        uint32_t buffered;
        uint32_t asked;
        uint32_t first;  // bytes the first Read hands over
    } cases[] = {{12, 16, 12}, {20, 16, 16}, {16, 16, 16}, {1024, 1000, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.buffered) + " buffered, " + std::to_string(c.asked) + " asked");
        OpenCom3();
        board.Send(Sequence(c.buffered));
        ASSERT_EQ(PollUntil(link, c.buffered), c.buffered);

        EXPECT_EQ(ReadUpTo(c.asked), Sequence(c.first));
        // The second argument is the value the sequence starts at. It wraps with the byte: after
        // 1000 bytes the next value is 1000 - 3 * 256 = 232.
        EXPECT_EQ(ReadUpTo(c.asked), Sequence(c.buffered - c.first, static_cast<uint8_t>(c.first)));
        EXPECT_TRUE(ReadUpTo(c.asked).empty());
        EXPECT_EQ(link.Close(), 1);
    }
}

// The buffer holds 1024 bytes, so of 1030 sent six stay in the port. Taking 16 out makes room for
// them: 1024 - 16 + 6 = 1014.
TEST_F(CommLinkComTest, AFullReceiveBufferTakesNothingMoreUntilReadMakesRoom) {
    OpenCom3();
    board.Send(Sequence(1030));
    ASSERT_EQ(PollUntil(link, 1024), 1024u);
    uint32_t available = 0;
    // One more pass on a full buffer has to leave the count and the port as they are.
    link.PollReceive(&available);
    EXPECT_EQ(available, 1024u);
    int waitingInPort = 0;
    // FIONREAD counts the bytes that wait in the tty's input queue, outside the link's own buffer.
    ASSERT_EQ(ioctl(link.PollFd(), FIONREAD, &waitingInPort), 0);
    EXPECT_EQ(waitingInPort, 6);

    EXPECT_EQ(ReadUpTo(16), Sequence(16));
    ASSERT_EQ(PollUntil(link, 1014), 1014u);
    EXPECT_EQ(ReadUpTo(1024), Sequence(1014, 16)) << "nothing lost, nothing reordered";
}

TEST_F(CommLinkComTest, CloseReleasesThePortAndMayBeRepeated) {
    OpenCom3();
    // These three bytes are left unread on purpose: the open at the end must not hand them over.
    board.Send(Sequence(3));
    ASSERT_EQ(PollUntil(link, 3), 3u);

    EXPECT_EQ(link.Close(), 1);
    EXPECT_EQ(link.Kind(), LINK_NONE);
    EXPECT_EQ(link.PollFd(), -1);
    EXPECT_FALSE(board.SlaveIsOpen());
    EXPECT_EQ(link.Close(), 1);
    EXPECT_EQ(link.Kind(), LINK_NONE);

    OpenCom3();
    EXPECT_TRUE(ReadUpTo(16).empty()) << "a new open starts with an empty buffer";
}

// The 77 shows that none of the three calls writes its count on a closed link. The first round
// meets a link that was never opened, the second one that was opened and closed.
TEST_F(CommLinkComTest, AClosedLinkWritesAndReadsNothingSilently) {
    const uint8_t byte = 0x2A;
    uint8_t dest[4];
    uint32_t count = 77;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(link.Write(&byte, 1, &count), 0);
        EXPECT_EQ(link.Read(dest, sizeof dest, &count), 0);
        link.PollReceive(&count);
        EXPECT_EQ(count, 77u);
        OpenCom3();
        link.Close();
    }
    EXPECT_TRUE(sink.messages.empty());
}

// A reason starts with the path when the name leads to one, so COM9 is reported as the mapped
// file. COM0, COM256, LPT1 and the empty name lead to none and stand in the reason as given. The
// sink stays empty throughout.
TEST_F(CommLinkComTest, APortThatCannotBeOpenedFailsSilentlyAndKeepsTheReason) {
    const std::string missing = ": デバイスが存在しません(取り外されましたか?)。";
    const std::string noPort = ": このCOM番号に当たるシリアルポートがありません。";
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"COM9", dir.File("no-such-tty") + missing},
        {"COM0", "COM0" + noPort},
        {"COM256", "COM256" + noPort},
        {"LPT1", "LPT1" + noPort},
        {"", noPort},
        {"/nonexistent/tty", "/nonexistent/tty" + missing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(link.OpenComPort(c.name), 0) << c.name;
        EXPECT_EQ(link.Kind(), LINK_NONE) << c.name;
        EXPECT_EQ(link.PollFd(), -1) << c.name;
        EXPECT_EQ(link.OpenFailure(), c.reason);
    }
    EXPECT_TRUE(sink.messages.empty());
    OpenCom3();
    EXPECT_EQ(link.OpenFailure(), "") << "an open that succeeds leaves no reason";
}

// flock(1) takes the lock as other serial tools do and keeps it while its
// command runs.
class FlockHolder {
public:
    // argv points into args, which therefore has to outlive the spawn call. The wait ends after at
    // most 1000 rounds of 10 ms, about ten seconds, whether or not the lock was seen.
    explicit FlockHolder(const std::string& path) {
        std::vector<std::string> args = {"flock", "--nonblock", path, "sleep", "60"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "flock", nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
        // Until the lock is seen taken; bounded only against hanging.
        for (int i = 0; i < 1000 && m_pid > 0 && !Held(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The check keeps -1 away from kill, where it would signal every process the caller may
    // signal. waitpid then reaps the child, so that no zombie is left.
    ~FlockHolder() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    pid_t Pid() const { return m_pid; }

private:
    // Tries for the lock without blocking: a refusal means that someone has it. If the probe gets
    // the lock itself, closing the descriptor gives it back. A path that does not open counts as
    // not held.
    static bool Held(const std::string& path) {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0) close(fd);
        return held;
    }
    // -1 stands for no child; the wait, the destructor and the test's first assertion all go by
    // it.
    pid_t m_pid = -1;
};

TEST_F(CommLinkComTest, APortAnotherProgramHoldsDoesNotOpenAndTheReasonNamesTheProgram) {
    FlockHolder holder(board.SlavePath());
    ASSERT_GT(holder.Pid(), 0) << "flock(1) did not start";
    EXPECT_EQ(link.OpenComPort("COM3"), 0);
    EXPECT_EQ(link.Kind(), LINK_NONE);
    EXPECT_EQ(link.OpenFailure(), board.SlavePath() + ": 別のプログラムがこのポートを使用しています(flock、プロセスID " +
                                      std::to_string(holder.Pid()) + ")。");
    EXPECT_TRUE(sink.messages.empty());
}

// Once the master is closed, the first pass meets EIO, marks the line lost and shows one message;
// the next two add none. The two bytes already buffered stay counted, and only Close clears the
// lost state.
TEST_F(CommLinkComTest, AHungUpLineIsReportedOnceAndThePassesStopUntilClose) {
    OpenCom3();
    board.Send(Sequence(2));
    ASSERT_EQ(PollUntil(link, 2), 2u);
    board.CloseMaster();
    uint32_t available = 2;
    for (int pass = 0; pass < 3; ++pass) {
        link.PollReceive(&available);
        EXPECT_TRUE(link.LineLost());
        EXPECT_EQ(available, 2u);
    }
    EXPECT_EQ(sink.messages, (std::vector<RecordedMessage>{
                                 {"line 289: 受信エラー(" + std::to_string(EIO) + ")", MessageIcon::Error}}));
    EXPECT_EQ(link.Kind(), LINK_COM) << "the link does not close itself";
    EXPECT_EQ(link.Close(), 1);
    EXPECT_FALSE(link.LineLost());
}

TEST_F(CommLinkComTest, AWriteTheDriverRefusesIsReportedWithErrno) {
    OpenCom3();
    uint32_t written = 77;
    EXPECT_EQ(WriteAfterBoardLeft(link, board, &written), 0);
    // A refused write sets the count to 0, whereas a write on a closed link leaves it alone.
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(sink.messages, (std::vector<RecordedMessage>{
                                 {"line 261: 送信エラー(" + std::to_string(EIO) + ")", MessageIcon::Error}}));
    EXPECT_EQ(link.Kind(), LINK_COM) << "the link stays open";
}

// No Close comes between the two opens; the second one has to release the first port itself.
TEST_F(CommLinkComTest, OpeningAgainReleasesWhatWasOpen) {
    OpenCom3();
    PtyPair other;
    ASSERT_EQ(link.OpenComPort(other.SlavePath()), 1);
    EXPECT_FALSE(board.SlaveIsOpen());
    EXPECT_TRUE(other.SlaveIsOpen());
}

}  // namespace
