// Each board gets a process of its own: the core keeps one run's state in
// one object driven by one thread, waits in its own message pump and reads
// the stop signals of its process. A child per port keeps all of that as it
// is for a single run, and a board that hangs or crashes takes nothing else
// with it. The children wait in poll() nearly all the time; the parent only
// reads their lines.
#include "app/cli/BoardSet.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/cli/Commands.h"
#include "app/cli/HumanOutput.h"
#include "app/cli/JsonOutput.h"
#include "app/cli/JsonText.h"
#include "app/cli/TerminalText.h"
#include "link/DeviceDetection.h"
#include "platform/ProcessSignals.h"
#include "programming/DeviceTable.h"
#include "programming/KnownBoards.h"
#include "programming/ProgressPercent.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kIniPath = "./Kelvane.ini";

struct Board {
    std::string port;    // the entry as given
    std::string device;  // the device path it leads to, empty when unknown
    pid_t pid = -1;
    int fd = -1;         // the read end of the child's standard output
    std::string pending; // a line not yet whole
    Clock::time_point start, end;
    std::string result;  // the child's result event as written, empty until it comes
    nlohmann::json verdict = nlohmann::json::object();  // its members
    bool exitedOk = false;
    bool ended = false;
    std::string caption;
    int percent = 0;
    std::string last;    // the last message, on one line
};

// The device an entry opens, as detect lists it.
std::string DeviceOf(const DeviceLocator& locator, const std::string& port) {
    if (!port.empty() && port.front() == '/') return port;
    return locator.Locate({port, DeviceRowNamed(port)}).path.value_or("");
}

std::string Tags(const Board& board) {
    std::string tags = R"(,"port":)" + JsonString(board.port);
    if (!board.device.empty()) tags += R"(,"device":)" + JsonString(board.device);
    return tags;
}

std::string Seconds(const Board& board) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::chrono::duration<double>(board.end - board.start).count());
    return text;
}

// The members of one event line of a child; none for a line that is not one.
nlohmann::json Members(const std::string& line) {
    nlohmann::json members = nlohmann::json::parse(line, nullptr, false);
    return members.is_object() ? members : nlohmann::json::object();
}

bool Succeeded(const Board& board) { return board.exitedOk && board.verdict.value("ok", false); }

// How a board's run ended, in words for the summary table.
std::string Verdict(const Board& board) {
    if (board.result.empty()) return "failed (no result)";
    std::string verdict = board.verdict.value("outcome", "");
    if (const std::string stage = board.verdict.value("stage", ""); !stage.empty()) verdict += " at " + stage;
    if (board.verdict.contains("address")) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " 0x%05lX", board.verdict["address"].get<unsigned long>());
        verdict += hex;
    }
    if (const std::string reason = board.verdict.value("reason", ""); !reason.empty()) verdict += " (" + reason + ")";
    return verdict;
}

// Where the events of the set go: passed on with their port (--json), or
// one line per board and a summary table for a person, whose texts are shown
// escaped (TerminalText): an entry or its device may come from [Ports], a
// message may name a path.
class SetDisplay : public MessageSink {
public:
    SetDisplay(bool json, std::vector<Board>& boards)
        : m_bJson(json), m_boards(boards), m_bTerminal(::isatty(STDERR_FILENO) == 1) {}

    // A message of the parent itself (detection for --port all).
    void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) override {
        if (m_bJson) JsonOutput(stdout).Message(text, icon, id);
        else std::fprintf(stderr, "%s\n", OneLine(text).c_str());
    }

    void Begin() {
        if (m_bJson || !m_bTerminal) return;
        for (const Board& board : m_boards) std::fprintf(stderr, "%s\n", Line(board).c_str());
        std::fflush(stderr);
    }

    // One event line of the child that runs `board`.
    void Event(Board& board, const std::string& line) {
        const nlohmann::json members = Members(line);
        const std::string event = members.value("event", "");
        if (event == "result") {
            board.result = line;
            board.verdict = members;
            return;
        }
        if (event == "progress") {
            board.caption = members.value("caption", "");
            board.percent = ProgressPercent(members.value("position", 0), members.value("total", 0));
        } else if (event == "message") {
            board.last = OneLine(members.value("text", ""));
            if (!m_bJson && !m_bTerminal)
                std::fprintf(stderr, "%s: %s\n", ForTerminal(board.port).c_str(), board.last.c_str());
        }
        if (m_bJson) {
            // {"event":"NAME" then the tags, then the rest as the child wrote it.
            const size_t afterName = line.find('"', std::string_view(R"({"event":")").size()) + 1;
            std::fputs((line.substr(0, afterName) + Tags(board) + line.substr(afterName) + "\n").c_str(), stdout);
            std::fflush(stdout);
        } else {
            Redraw(board);
        }
    }

    void Ended(const Board& board) {
        if (m_bJson) return;
        if (m_bTerminal) Redraw(board);
        else std::fprintf(stderr, "%s: %s\n", ForTerminal(board.port).c_str(), Succeeded(board) ? "ok" : "failed");
    }

    void Summary(bool ok) {
        if (m_bJson) {
            std::string boards;
            for (const Board& board : m_boards) {
                // The child's verdict without its event name, after the port.
                std::string fields = R"("ok":false})";
                if (const size_t ok = board.result.find(R"("ok":)"); ok != std::string::npos)
                    fields = board.result.substr(ok);
                fields.pop_back();
                boards += (boards.empty() ? "{" : ",{") + Tags(board).substr(1) + "," + fields +
                          R"(,"seconds":)" + Seconds(board) + "}";
            }
            std::printf("{\"event\":\"result\",\"ok\":%s,\"boards\":[%s]}\n", ok ? "true" : "false", boards.c_str());
            return;
        }
        std::printf("%-16s %-24s %-16s %-8s %s\n", "ENTRY", "DEVICE", "BOARD", "TIME", "RESULT");
        for (const Board& board : m_boards) {
            const std::string name = board.verdict.value("board", "");
            std::printf("%-16s %-24s %-16s %-8s %s\n", ForTerminal(board.port).c_str(),
                        board.device.empty() ? "-" : ForTerminal(board.device).c_str(),
                        name.empty() ? "-" : ForTerminal(name).c_str(), (Seconds(board) + "s").c_str(),
                        ForTerminal(Verdict(board)).c_str());
        }
    }

private:
    std::string Line(const Board& board) const {
        char progress[32] = "";
        if (!board.caption.empty())
            std::snprintf(progress, sizeof progress, "%-6s %3d%%", ForTerminal(board.caption).c_str(), board.percent);
        const char* state = board.ended ? (Succeeded(board) ? "ok" : "failed") : "";
        return ForTerminal(board.port) + ": " + progress + "  " + state + "  " + board.last;
    }

    // The board's line, rewritten in place: up to it, over it, back down.
    void Redraw(const Board& board) {
        if (!m_bTerminal) return;
        const long up = static_cast<long>(m_boards.size()) - (&board - m_boards.data());
        std::fprintf(stderr, "\033[%ldA\r\033[K%s\033[%ldB\r", up, Line(board).c_str(), up);
        std::fflush(stderr);
    }

    bool m_bJson;
    std::vector<Board>& m_boards;
    bool m_bTerminal;
};

// In the child: the run on one port, its JSON events into the pipe.
[[noreturn]] void RunChild(const CliOptions& options, const Board& board, int writeEnd,
                           const std::vector<Board>& boards, int (*runOne)(const CliOptions&)) {
    // A session of its own, without a controlling terminal: a Ctrl-C at the
    // terminal reaches the parent only, which passes one request on. And the
    // port may be that terminal (a board on the console's UART, a pty): from
    // a process group in the background of it, setting its attributes would
    // stop the child with SIGTTOU, and reading it with SIGTTIN, for ever. A
    // tty that is not the caller's controlling terminal has no such checks.
    // Should the parent die, the child stops too.
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    for (const Board& other : boards)
        if (other.fd >= 0) ::close(other.fd);
    ::dup2(writeEnd, STDOUT_FILENO);
    ::close(writeEnd);
    CliOptions one = options;
    one.port = board.port;
    one.ports = {board.port};
    one.json = true;
    std::_Exit(runOne(one));
}

// A line or more from a child; false at the end of its output.
bool ReadFrom(Board& board, SetDisplay& display) {
    char buffer[4096];
    const ssize_t got = ::read(board.fd, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    board.pending.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = board.pending.find('\n')) != std::string::npos;) {
        display.Event(board, board.pending.substr(0, end));
        board.pending.erase(0, end + 1);
    }
    return true;
}

}  // namespace

bool IsBoardSet(const CliOptions& options) {
    return (options.command == CliCommand::Flash || options.command == CliCommand::Eeprom) &&
           (options.ports.size() > 1 || (options.ports.size() == 1 && options.port == kAllPorts));
}

std::vector<std::string> AllPorts(MessageSink& sink) {
    std::vector<std::string> ports;
    for (const DeviceEntry& entry : BuildDeviceList(KnownBoards(), sink, DeviceScan::Every))
        if (entry.item > 0) ports.push_back(entry.text);
    for (const std::string& com : ConfiguredComPorts(kIniPath)) ports.push_back(com);
    return ports;
}

int RunBoardSet(const CliOptions& options, int (*runOne)(const CliOptions&)) {
    std::vector<Board> boards;
    SetDisplay display(options.json, boards);
    const std::vector<std::string> ports = options.port == kAllPorts ? AllPorts(display) : options.ports;
    const DeviceLocator locator(kIniPath);
    for (const std::string& port : ports) {
        Board& board = boards.emplace_back();
        board.port = port;
        board.device = DeviceOf(locator, port);
    }
    if (boards.empty()) {
        std::fputs("tavrin-cli: --port all: no board found and no COM entry in [Ports]\n", stderr);
        display.Summary(false);
        return EXIT_FAILED;
    }

    display.Begin();
    std::fflush(nullptr);  // nothing buffered is written twice
    for (Board& board : boards) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            std::perror("tavrin-cli: pipe");
            continue;
        }
        board.start = Clock::now();
        board.pid = ::fork();
        if (board.pid == 0) RunChild(options, board, pipeEnds[1], boards, runOne);
        ::close(pipeEnds[1]);
        if (board.pid < 0) {
            std::perror("tavrin-cli: fork");
            ::close(pipeEnds[0]);
            board.end = board.start;
            board.ended = true;
            continue;
        }
        board.fd = pipeEnds[0];
    }

    bool forwarded = false;
    for (;;) {
        std::vector<pollfd> watched;
        std::vector<Board*> watchedBoards;
        for (Board& board : boards) {
            if (board.fd < 0) continue;
            watched.push_back({board.fd, POLLIN, 0});
            watchedBoards.push_back(&board);
        }
        if (watched.empty()) break;
        if (StopRequested() && !forwarded) {
            // Each run ends after its page or block in flight.
            for (const Board* board : watchedBoards) ::kill(board->pid, SIGINT);
            forwarded = true;
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) continue;  // a signal: looked at above
        for (size_t i = 0; i < watched.size(); ++i) {
            if (!watched[i].revents) continue;
            Board& board = *watchedBoards[i];
            if (ReadFrom(board, display)) continue;
            ::close(board.fd);
            board.fd = -1;
            int status = 0;
            while (::waitpid(board.pid, &status, 0) < 0 && errno == EINTR) {}
            board.end = Clock::now();
            board.exitedOk = WIFEXITED(status) && WEXITSTATUS(status) == EXIT_OK;
            board.pid = -1;
            board.ended = true;
            display.Ended(board);
        }
    }

    bool ok = true;
    for (const Board& board : boards) ok = ok && Succeeded(board);
    display.Summary(ok);
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return ok && written ? EXIT_OK : EXIT_FAILED;
}
