// Each board gets a process of its own: the core keeps one run's state in
// one object driven by one thread, waits in its own message pump and reads
// the stop signals of its process. A child per port keeps all of that as it
// is for a single run, and a board that hangs or crashes takes nothing else
// with it. The children wait in poll() nearly all the time; the parent only
// reads their lines.
#include "cli/BoardProcesses.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/Commands.h"
#include "platform/ProcessSignals.h"

namespace {

// The child process that runs one board, and what it has written so far.
struct BoardProcess {
    SetBoard* board = nullptr;
    pid_t pid = -1;
    int fd = -1;          // the read end of the child's standard output
    std::string pending;  // a line not yet whole
};

// In the child: the run on one port, its JSON events into the pipe.
[[noreturn]] void RunChild(const CliOptions& options, const std::string& port, int writeEnd,
                           const std::vector<BoardProcess>& processes, int (*runOne)(const CliOptions&)) {
    // A session of its own, without a controlling terminal: a Ctrl-C at the
    // terminal reaches the parent only, which passes one request on. And the
    // port may be that terminal (a board on the console's UART, a pty): from
    // a process group in the background of it, setting its attributes would
    // stop the child with SIGTTOU, and reading it with SIGTTIN, for ever. A
    // tty that is not the caller's controlling terminal has no such checks.
    // Should the parent die, the child stops too.
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    for (const BoardProcess& other : processes)
        if (other.fd >= 0) ::close(other.fd);
    ::dup2(writeEnd, STDOUT_FILENO);
    ::close(writeEnd);
    CliOptions one = options;
    one.port = port;
    one.ports = {port};
    one.json = true;
    std::_Exit(runOne(one));
}

// A line or more from a child; false at the end of its output.
bool ReadFrom(BoardProcess& process, BoardSetReport& report) {
    char buffer[4096];
    const ssize_t got = ::read(process.fd, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    process.pending.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = process.pending.find('\n')) != std::string::npos;) {
        report.Line(*process.board, process.pending.substr(0, end));
        process.pending.erase(0, end + 1);
    }
    return true;
}

// Forks the child of every board; a board whose child cannot be had has
// ended already, failed.
std::vector<BoardProcess> Start(const CliOptions& options, std::vector<SetBoard>& boards, BoardSetReport& report,
                                int (*runOne)(const CliOptions&)) {
    std::vector<BoardProcess> processes;
    processes.reserve(boards.size());
    std::fflush(nullptr);  // nothing buffered is written twice
    for (SetBoard& board : boards) {
        BoardProcess& process = processes.emplace_back();
        process.board = &board;
        board.start = SetBoard::Clock::now();
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            std::perror("tavrin-cli: pipe");
            report.Ended(board, false);
            continue;
        }
        process.pid = ::fork();
        if (process.pid == 0) RunChild(options, board.port, pipeEnds[1], processes, runOne);
        ::close(pipeEnds[1]);
        if (process.pid < 0) {
            std::perror("tavrin-cli: fork");
            ::close(pipeEnds[0]);
            report.Ended(board, false);
            continue;
        }
        process.fd = pipeEnds[0];
    }
    return processes;
}

// Reaps the child whose output has ended.
bool Reap(BoardProcess& process) {
    ::close(process.fd);
    process.fd = -1;
    int status = 0;
    while (::waitpid(process.pid, &status, 0) < 0 && errno == EINTR) {}
    process.pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == EXIT_OK;
}

}  // namespace

// The children are forks: they have their port from RunChild.
void TakeBoardFromParent(CliOptions&) {}

void RunBoardProcesses(const CliOptions& options, std::vector<SetBoard>& boards, BoardSetReport& report,
                       int (*runOne)(const CliOptions&)) {
    std::vector<BoardProcess> processes = Start(options, boards, report, runOne);
    bool forwarded = false;
    for (;;) {
        std::vector<pollfd> watched;
        std::vector<BoardProcess*> watchedProcesses;
        for (BoardProcess& process : processes) {
            if (process.fd < 0) continue;
            watched.push_back({process.fd, POLLIN, 0});
            watchedProcesses.push_back(&process);
        }
        if (watched.empty()) return;
        if (StopRequested() && !forwarded) {
            // Each run ends after its page or block in flight.
            for (const BoardProcess* process : watchedProcesses) ::kill(process->pid, SIGINT);
            forwarded = true;
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) continue;  // a signal: looked at above
        for (size_t i = 0; i < watched.size(); ++i) {
            if (!watched[i].revents) continue;
            BoardProcess& process = *watchedProcesses[i];
            if (ReadFrom(process, report)) continue;
            report.Ended(*process.board, Reap(process));
        }
    }
}
