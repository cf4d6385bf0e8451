/*
 * Runs the host's identification step against a virtual board on a pty and checks what it returns,
 * which messages it shows and what state it leaves behind. A match returns 1, puts the board's row
 * in m_nDevice and leaves the link open, so a test that gets that far closes it itself. In the
 * failing cases the result is 0, a message is recorded and the link is back at LINK_NONE. Child
 * processes that hold the port open check the message that names competing programs, and the last
 * test reuses an identified link to time out a single reply.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "programming/DeviceTable.h"
#include "tests/support/virtual-board/BoardRun.h"

// row is the m_nDevice value expected once chip has answered.
struct IdentifyCase {
    const char* chip;
    int row;
};

class IdentifyEachBoard : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(IdentifyEachBoard, MatchesItsRowAndLeavesTheLinkOpen) {
    BoardRun run(GetParam().chip);
    run.host.m_nDevice = 1;  // the entry chosen does not matter: the reply wins
    EXPECT_EQ(run.host.IdentifyDevice(), 1);
    EXPECT_EQ(run.host.m_nDevice, GetParam().row);
    EXPECT_EQ(run.host.m_link.Kind(), LINK_COM);
    EXPECT_TRUE(run.host.messages.empty());
    // Success hands an open link to the caller, so the test has to close it.
    run.host.m_link.Close();
    EXPECT_EQ(run.PcBytes(), IdentifyBytes());
}

INSTANTIATE_TEST_SUITE_P(Boards, IdentifyEachBoard,
                         ::testing::Values(IdentifyCase{"mega88", 1}, IdentifyCase{"mega168", 2},
                                           IdentifyCase{"mega328", 3}, IdentifyCase{"mega128", 4}));

TEST(Identify, NineByteReplyRunsOutAndClosesTheLink) {
    // Eight characters and a carriage return make nine bytes. The line feed that would complete
    // the ten-byte identity never comes, so the wait runs out although the text itself would
    // match.
    BoardRun run("mega88", {"--identity", "BL008810\\r"});
    EXPECT_EQ(run.host.IdentifyDevice(), 0);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"ブートローダからの応答がありません。"});
    EXPECT_EQ(run.host.m_link.Kind(), LINK_NONE);
    // The failure may only be reported after the wait has run its course, not at the first empty
    // read.
    EXPECT_GE(run.host.ticks, 30);
}

namespace {

// A serial monitor left open on the port: it holds the tty open without any
// lock and reads whatever comes, until the object goes.
class SerialMonitor {
public:
    // PR_SET_NAME keeps at most 15 characters. This name has 14; a longer one would be cut, and
    // the expected message would no longer match.
    static constexpr const char* kName = "serial-monitor";  // its name in /proc

    // Forks a child that opens the port and reports the outcome as one byte through a pipe. The
    // parent blocks on that byte, so the port is already open when the constructor returns with
    // Running() true. If pipe or fork fails, Running() stays false.
    explicit SerialMonitor(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            prctl(PR_SET_NAME, kName);
            // O_NOCTTY keeps the pty from becoming the child's controlling terminal.
            const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
            const char ok = fd >= 0 ? '1' : '0';
            // The byte goes out before fd is tested, so the parent also hears of a failed open.
            if (write(ready[1], &ok, 1) != 1 || fd < 0) _exit(1);
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                char bytes[64];
                // Leaves through _exit, so the child never returns into the test program or runs
                // its exit handlers.
                if (poll(&p, 1, -1) < 0 || (p.revents & POLLHUP) || read(fd, bytes, sizeof bytes) < 0) _exit(0);
            }
        }
        // The parent's copy of the write end must go before the read: otherwise a child that died
        // without writing would leave the parent waiting forever instead of seeing end of file.
        close(ready[1]);
        char ok = '0';
        m_bRunning = m_pid > 0 && read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
    }
    ~SerialMonitor() {
        // With a pid of -1, kill would signal every process this user may signal, and with 0 the
        // whole process group.
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    // A copy would signal and reap the same child a second time.
    SerialMonitor(const SerialMonitor&) = delete;
    SerialMonitor& operator=(const SerialMonitor&) = delete;

    bool Running() const { return m_bRunning; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_bRunning = false;
};

}  // namespace

// A program that reads the port without a lock takes the boot loader's reply
// before the identification sees it (a silent board stands for a reply so
// taken). The message names every such program; the board's own process,
// at the pty's other end, is none of them (NineByteReplyRunsOut names none).
TEST(Identify, NoAnswerNamesTheOtherProgramsThatHaveThePortOpen) {
    BoardRun run("mega328", {"--silent-at", "1"});
    const SerialMonitor first(run.board.PtyPath());
    const SerialMonitor second(run.board.PtyPath());
    ASSERT_TRUE(first.Running() && second.Running());
    // The message lists the programs by ascending process ID. IDs can wrap around, so the order of
    // creation does not settle which is lower.
    const pid_t low = std::min(first.Pid(), second.Pid());
    const pid_t high = std::max(first.Pid(), second.Pid());
    const std::string monitor = std::string(SerialMonitor::kName) + "、プロセスID ";

    EXPECT_EQ(run.host.IdentifyDevice(), 0);
    EXPECT_EQ(run.host.messages,
              std::vector<std::string>{"ブートローダからの応答がありません。\n\n" + run.board.PtyPath() +
                                       ": 別のプログラムもこのポートを開いています(" + monitor + std::to_string(low) +
                                       " / " + monitor + std::to_string(high) +
                                       ")。ボードの応答はそちらに読まれた可能性があります。"
                                       "そのプログラムを閉じてください。"});
    ASSERT_EQ(run.host.ids.size(), 1u);
    EXPECT_EQ(run.host.ids[0].code, MessageCode::NoBootLoader);
    EXPECT_EQ(run.host.m_link.Kind(), LINK_NONE);
}

TEST(Identify, UnknownIdentityIsNotSupported) {
    BoardRun run("mega88", {"--identity", "XY123456\\r\\n"});
    // Starts from a valid row to show that an unknown identity resets it to -1.
    run.host.m_nDevice = 3;
    EXPECT_EQ(run.host.IdentifyDevice(), 0);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"サポートされたデバイスではありません。"});
    EXPECT_EQ(run.host.m_nDevice, -1);
    EXPECT_EQ(run.host.m_link.Kind(), LINK_NONE);
}

TEST(Identify, OnlyTheFirstSevenCharactersCount) {
    // Nine characters and a line feed still make ten bytes. BL00881 matches the mega88, and the 9s
    // after it are ignored.
    BoardRun run("mega88", {"--identity", "BL0088199\\n"});
    EXPECT_EQ(run.host.IdentifyDevice(), 1);
    EXPECT_EQ(run.host.m_nDevice, 1);
    run.host.m_link.Close();
}

TEST(Identify, PortThatDoesNotOpenIsReportedWithTheReasonAfterABlankLine) {
    const struct {
        const char* entry;
        const char* reason;
    } cases[] = {
        {"COM255", "COM255: このCOM番号に当たるシリアルポートがありません。"},  // resolves to no port here
        {"/nonexistent/ttyUSB0", "/nonexistent/ttyUSB0: デバイスが存在しません(取り外されましたか?)。"},
    };
    for (const auto& c : cases) {
        TestHost host;
        host.SelectEntry(c.entry);
        EXPECT_EQ(host.IdentifyDevice(), 0);
        EXPECT_EQ(host.messages, std::vector<std::string>{std::string("デバイスとの通信ができません。\n\n") + c.reason});
        EXPECT_EQ(host.icons, std::vector<MessageIcon>{MessageIcon::Warning});
        EXPECT_EQ(host.m_link.Kind(), LINK_NONE);
    }
}

TEST(Identify, ComEntryResolvesThroughThePortsSection) {
    BoardRun run("mega328");
    // COM7 is no path on this system; the [Ports] line supplies the pty to open.
    run.dir.Write("Kelvane.ini", "[Ports]\nCOM7=" + run.board.PtyPath() + "\n");
    run.host.SelectEntry("COM7");
    EXPECT_EQ(run.host.IdentifyDevice(), 1);
    EXPECT_EQ(run.host.m_nDevice, 3);
    run.host.m_link.Close();
}

TEST(WaitReply, SilentBoardTimesOutWithTheCallersCode) {
    BoardRun run("mega88");
    ASSERT_EQ(run.host.IdentifyDevice(), 1);
    // After identification the board has nothing more to say. The wait returns 0 as its reply
    // byte, and the caller's code appears in the message in hexadecimal.
    EXPECT_EQ(run.host.WaitReplyByte(0x2A), 0);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"通信タイムアウトエラー(2A)"});
    EXPECT_EQ(run.host.m_nTimeout, 0);
    run.host.m_link.Close();
}
