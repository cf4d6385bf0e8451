// The command line on a user's desk: ports the user may not open, ports that
// another program holds, and what `detect` tells about the devices behind
// the entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/cli/Commands.h"
#include "app/cli/HumanOutput.h"
#include "app/cli/JsonOutput.h"
#include "tests/support/ftdi/Ftd2xxSeam.h"
#include "tests/support/platform/FakeSysfs.h"
#include "tests/support/platform/PtyPair.h"
#include "tests/support/virtual-board/BoardRun.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/cli/CliProcess.h"

namespace {

const std::string kCannotCommunicate = "warning:デバイスとの通信ができません。\n\n";

// nobody, in no group: not in dialout, and without root's pass through TIOCEXCL.
const std::vector<std::string> kUnprivileged = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

std::vector<std::string> FlashMessagesAsNobody(const BoardRun& board) {
    // The working folder of a test is root's alone; nobody runs in /.
    const CliRun run = RunCli({{"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--json"},
                               "/", false, false, false, 0, {}, 0, 1, 0, kUnprivileged});
    EXPECT_EQ(run.status, 1) << run.err;
    return MessageLines(JsonEvents(run.out));
}

// A program that takes the tty with TIOCEXCL alone, as programs that know
// no lock do, and holds it until the object goes. Asked, it tells whether
// its tty is still exclusive, as its own descriptor sees it.
class ExclusiveHolder {
public:
    static constexpr const char* kName = "tiocexcl-holder";  // its name in /proc

    explicit ExclusiveHolder(const std::string& path) {
        int answers[2], questions[2];
        if (pipe(answers) != 0) return;
        if (pipe(questions) != 0) {
            close(answers[0]);
            close(answers[1]);
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(answers[0]);
            close(questions[1]);
            prctl(PR_SET_NAME, kName);
            const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
            const char ok = fd >= 0 && ioctl(fd, TIOCEXCL) == 0 ? '1' : '0';
            if (write(answers[1], &ok, 1) != 1) _exit(1);
            for (char question; read(questions[0], &question, 1) == 1;) {
                int on = 0;
                const char answer = ioctl(fd, TIOCGEXCL, &on) == 0 ? static_cast<char>('0' + on) : '?';
                if (write(answers[1], &answer, 1) != 1) _exit(1);
            }
            _exit(0);
        }
        close(answers[1]);
        close(questions[0]);
        m_answers = answers[0];
        m_questions = questions[1];
        char ok = '0';
        m_bHeld = m_pid > 0 && read(m_answers, &ok, 1) == 1 && ok == '1';
    }
    ~ExclusiveHolder() {
        // The holder's questions end: it lets the tty go and ends.
        if (m_questions >= 0) close(m_questions);
        if (m_answers >= 0) close(m_answers);
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    bool Held() const { return m_bHeld; }
    pid_t Pid() const { return m_pid; }
    // '1' while the tty is exclusive, '0' when someone cleared it.
    char ExclusiveFromItsSide() const {
        const char question = '?';
        char answer = 0;
        if (write(m_questions, &question, 1) != 1 || read(m_answers, &answer, 1) != 1) return 0;
        return answer;
    }

private:
    pid_t m_pid = -1;
    int m_answers = -1;
    int m_questions = -1;
    bool m_bHeld = false;
};

}  // namespace

TEST(CliDesk, AUserWithoutPermissionIsToldToJoinDialout) {
    if (geteuid() != 0) GTEST_SKIP() << "changing to an unprivileged user (setpriv) needs root";
    BoardRun board("mega328");
    ASSERT_EQ(chmod(board.board.PtyPath().c_str(), 0600), 0);
    EXPECT_EQ(FlashMessagesAsNobody(board),
              std::vector<std::string>{kCannotCommunicate + board.board.PtyPath() +
                                       ": このポートを使用する権限がありません。dialout グループに参加し、"
                                       "ログインし直してください。"});
    EXPECT_TRUE(board.PcBytes().empty());
}

TEST(CliDesk, APortHeldWithTiocexclByAnotherProcessDoesNotOpen) {
    if (geteuid() != 0) GTEST_SKIP() << "root passes TIOCEXCL; the opener must be an unprivileged user (setpriv)";
    BoardRun board("mega328");
    ASSERT_EQ(chmod(board.board.PtyPath().c_str(), 0666), 0);
    ExclusiveHolder holder(board.board.PtyPath());
    ASSERT_TRUE(holder.Held());
    // nobody cannot read root's /proc/<pid>/fd, so the holder goes unnamed.
    EXPECT_EQ(FlashMessagesAsNobody(board),
              std::vector<std::string>{kCannotCommunicate + board.board.PtyPath() +
                                       ": 別のプログラムがこのポートを使用しています。"});
    EXPECT_TRUE(board.PcBytes().empty());
}

// Root passes TIOCEXCL in the kernel; the run refuses the port all the same,
// names the holder (root sees every process; the board's own program at the
// pty's other end is not taken for it) and leaves its exclusive mode set.
TEST(CliDesk, APortHeldWithTiocexclIsRefusedEvenToRootAndStaysExclusive) {
    BoardRun board("mega328");
    ExclusiveHolder holder(board.board.PtyPath());
    ASSERT_TRUE(holder.Held());
    const CliRun run = RunCli({{"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--json"},
                               board.dir.Path().string(), false});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(MessageLines(JsonEvents(run.out)),
              std::vector<std::string>{kCannotCommunicate + board.board.PtyPath() +
                                       ": 別のプログラムがこのポートを使用しています(" + ExclusiveHolder::kName +
                                       "、プロセスID " + std::to_string(holder.Pid()) + ")。"});
    EXPECT_TRUE(board.PcBytes().empty());
    EXPECT_EQ(holder.ExclusiveFromItsSide(), '1');
}

TEST(CliDesk, ASecondRunOnABusyPortFailsAtOnceAndTheFirstFinishes) {
    // At line rate a full erase of the mega328 takes seconds: time enough for
    // a second program to try the same port meanwhile.
    BoardRun board("mega328", {"--line-rate"});
    const std::vector<std::string> args = {"flash", Fixture("blink.hex"), "--port", board.board.PtyPath(), "--json"};
    CliRun first;
    std::thread running([&] { first = RunCli({args, board.dir.Path().string(), false}); });
    // The identity has come back: the first run holds the port.
    const bool identified = board.board.WaitForTranscript("BL 42 4C");
    const CliRun second = identified ? RunCli({args, board.dir.Path().string(), false}) : CliRun{};
    running.join();
    ASSERT_TRUE(identified);

    EXPECT_EQ(second.status, 1);
    const std::vector<std::string> messages = MessageLines(JsonEvents(second.out));
    ASSERT_EQ(messages.size(), 1u);
    const std::string busy = kCannotCommunicate + board.board.PtyPath() +
                             ": 別のプログラムがこのポートを使用しています(tavrin-cli、プロセスID ";
    EXPECT_EQ(messages[0].substr(0, busy.size()), busy);
    EXPECT_EQ(messages[0].substr(messages[0].size() - 4), ")。");
    EXPECT_EQ(EventsNamed(JsonEvents(second.out), "progress").size(), 0u);

    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(ResultOk(JsonEvents(first.out)));
    const std::string transcript = board.board.Transcript();
    size_t identifies = 0;
    for (size_t at = transcript.find("PC 2A 42 54 4C 44"); at != std::string::npos;
         at = transcript.find("PC 2A 42 54 4C 44", at + 1))
        ++identifies;
    EXPECT_EQ(identifies, 1u) << "the second program sent nothing";
    const std::string image = TempDir::Read(Fixture("blink.hex.fillff.bin"));
    const std::vector<uint8_t> flash = board.board.Flash();
    ASSERT_GE(flash.size(), image.size());
    EXPECT_EQ(std::string(flash.begin(), flash.begin() + static_cast<std::ptrdiff_t>(image.size())), image);
}

namespace {

// A machine of fake sysfs and /dev trees: a USB serial adapter (not a board)
// reached through its by-id link, and a mega328 board; both ports are ptys.
class DetectMachine : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(dev / "serial/by-id");
        // DEVNAME of a pty is "pts/N" below the device root.
        fs::create_directory_symlink("/dev/pts", dev / "pts");
        fs::create_symlink(adapter.SlavePath(), dev / "serial/by-id" / kById);
        sys.AddUsbPort({.tty = "ttyUSB0",
                        .devName = adapter.SlaveDevName(),
                        .driver = "cp210x",
                        .idVendor = "10c4",
                        .serial = "A9",
                        .product = "CP2102 USB to UART"});
        sys.AddUsbPort({.tty = "ttyUSB1", .devName = board.SlaveDevName(), .serial = "ZQKV0328", .product = "ZQ-KV mega328"});
        ftd2xx_test::Reset();
        ftd2xx_test::SetRoots(sys.SysRoot(), dev.string());
        ini = dir.Write("Kelvane.ini", "[Ports]\nCOM1=" + ById() + "\nCOM2=" + adapter.SlavePath() +
                                           "\nCOM3=" + dir.File("no-such-tty") + "\n");
    }
    void TearDown() override { ftd2xx_test::Reset(); }

    std::string ById() const { return (dev / "serial/by-id" / kById).string(); }

    // What `detect` writes to standard output through `Output`.
    template <class Output, class... Extra>
    std::string Detect(Extra... extra) {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        {
            Output output(out, extra...);
            CCliHost host(output);
            host.m_strIniPath = ini;
            RunDetect(host, output);
            output.Result({true, std::nullopt});
        }
        std::fclose(out);
        std::string written(text, size);
        std::free(text);
        return written;
    }

    static constexpr const char* kById = "usb-Silicon_Labs_CP2102_USB_to_UART_A9-if00-port0";
    TempDir dir;
    const std::filesystem::path dev = dir.Path() / "dev";
    FakeSysfs sys{dir.File("root")};
    PtyPair adapter;
    PtyPair board;
    std::string ini;
};

}  // namespace

TEST_F(DetectMachine, JsonEntriesCarryTheDeviceAndTheAdaptersIdentity) {
    const std::vector<JsonValue> entries = EventsNamed(JsonEvents(Detect<JsonOutput>()), "entry");
    ASSERT_EQ(entries.size(), 1u + 255u);

    const auto text = [](const JsonValue& v) { return v.is_string() ? v.get<std::string>() : "null"; };
    const struct {
        size_t index;
        std::vector<std::string> fields;  // text, path, device, by_id, usb_id, product, serial
    } cases[] = {
        {0, {"ZQ-KV mega328", (dev / board.SlaveDevName()).string(), board.SlavePath(), "null", "0403:6001",
             "ZQ-KV mega328", "ZQKV0328"}},
        {1, {"COM1", ById(), adapter.SlavePath(), kById, "10c4:6001", "CP2102 USB to UART", "A9"}},
        {2, {"COM2", adapter.SlavePath(), adapter.SlavePath(), kById, "10c4:6001", "CP2102 USB to UART", "A9"}},
        {3, {"COM3", dir.File("no-such-tty"), "null", "null", "null", "null", "null"}},
        {4, {"COM4", "null", "null", "null", "null", "null", "null"}},
    };
    for (const auto& c : cases) {
        const JsonValue& e = entries[c.index];
        SCOPED_TRACE(e.at("text").get<std::string>());
        EXPECT_EQ((std::vector<std::string>{text(e.at("text")), text(e.at("path")), text(e.at("device")),
                                            text(e.at("by_id")), text(e.at("usb_id")), text(e.at("product")),
                                            text(e.at("serial"))}),
                  c.fields);
    }
}

TEST_F(DetectMachine, APersonReadsTheSameOnTheEntrysLine) {
    const std::string out = Detect<HumanOutput>(stderr);
    const std::string com1 = "COM1             " + ById() + " (" + adapter.SlavePath() +
                             ", USB 10c4:6001, CP2102 USB to UART, S/N A9)\n";
    const std::string com3 = "COM3             " + dir.File("no-such-tty") + "\n";
    EXPECT_NE(out.find(com1), std::string::npos) << out;
    EXPECT_NE(out.find(com3), std::string::npos) << out;
}
