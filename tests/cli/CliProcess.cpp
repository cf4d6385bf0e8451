/*
 * Starts the program with posix_spawn, gathers both output streams until they end or the time runs
 * out, then reaps the child and reduces its wait status to one number. The parent closes its write
 * ends before Drain, which could otherwise never see end of file. Both streams are polled
 * together, so a child that fills one pipe is not left blocked while the other is read.
 */
#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kBound(60);

struct Stream {
    int fd;
    std::string* text;
};

// Reads both streams until each reaches its end (a pty's master reports EIO
// once the child has closed the slave).
bool Drain(std::vector<Stream> streams, Clock::time_point deadline) {
    while (!streams.empty()) {
        std::vector<pollfd> fds;
        for (const Stream& s : streams) fds.push_back({s.fd, POLLIN, 0});
        // Rounded up, so 0.4 ms left still polls for 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        // Runs from the back because erasing a stream shifts the later ones: dropping index 1 of
        // two leaves fds[0] and streams[0] matched.
        for (size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) streams[i].text->append(buffer, static_cast<size_t>(n));
            else streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return true;
}

}  // namespace

CliRun RunCli(const CliCall& call) {
    std::vector<std::string> arguments{TAVRIN_CLI_PATH};
    arguments.insert(arguments.end(), call.args.begin(), call.args.end());
    std::vector<char*> argv;
    // argv points into these strings, so arguments must stay unchanged until the spawn.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    // Close-on-exec keeps a child spawned by another thread from inheriting the write end and
    // delaying end of file; the dup2 copies stay open.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (call.errOnTerminal) {
        if (::openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        ::fcntl(err[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(err[1], F_SETFD, FD_CLOEXEC);
    } else if (::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (!call.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, call.cwd.c_str());
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);

    CliRun run;
    const bool ended = error == 0 && Drain({{out[0], &run.out}, {err[0], &run.err}}, Clock::now() + kBound);
    ::close(out[0]);
    ::close(err[0]);
    // Must precede the kill: after a failed spawn there is no child, and kill with a pid of -1
    // signals every process it may reach.
    if (error != 0) throw std::runtime_error(std::string("cannot start ") + argv[0]);
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    // A killed child is reaped too, before the throw.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) throw std::runtime_error("tavrin-cli did not end");
    // A child ended by SIGSEGV (11) gives 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
