/*
 * Starts the program with posix_spawnp, its output and error streams connected to descriptors that
 * the parent reads. Drain polls both streams together, so the child can't block on one full pipe
 * while the parent waits on the other, and Watch sends the requested signal from within that loop.
 * The parent closes its copies of the write ends before draining, as the streams would otherwise
 * never reach their end. The child is reaped last, after a kill if Drain ran out of time.
 */
#include "tests/support/cli/CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Bounds the whole of the reading, not each wait.
constexpr std::chrono::seconds kBound(60);

// Drain closes fd; text belongs to the caller and must outlive the reading.
struct Stream {
    int fd;
    std::string* text;
    size_t limit = 0;  // close the stream once it holds this much; 0: never
};

// What the caller does to the program while it runs.
struct Watch {
    pid_t pid = -1;
    const CliCall* call = nullptr;
    bool signalled = false;

    // Searches all the text gathered so far, so a marker split over two reads is still found. An
    // empty signalAfter matches at the first data.
    void Look(const std::string& out) {
        if (call->signalWhenReadable < 0 && out.find(call->signalAfter) != std::string::npos) Fire();
    }

    // Sends the signals at most once per run. The delays are polls without descriptors, and
    // nothing is read from the child while they last.
    void Fire() {
        if (signalled || call->signal == 0) return;
        signalled = true;
        ::poll(nullptr, 0, call->signalDelayMs);
        for (int i = 0; i < call->signalCount; ++i) {
            if (i > 0) ::poll(nullptr, 0, 10);
            ::kill(pid, call->signal);
        }
    }
};

// Reads both streams until each reaches its end (a pty's master reports EIO
// once the child has closed the slave).
bool Drain(std::vector<Stream> streams, Clock::time_point deadline, Watch& watch) {
    while (!streams.empty()) {
        std::vector<pollfd> fds;
        for (const Stream& s : streams) fds.push_back({s.fd, POLLIN, 0});
        // The event that sends the signal, looked at until it is sent.
        const int trigger = watch.signalled ? -1 : watch.call->signalWhenReadable;
        // The trigger goes last, so that fds[i] still belongs to streams[i] and fds.back() is the
        // trigger.
        if (trigger >= 0) fds.push_back({trigger, POLLIN, 0});
        // Rounded up, so that 0.4 ms left waits 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int ready = left <= 0 ? 0 : ::poll(fds.data(), fds.size(), static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            for (const Stream& s : streams) ::close(s.fd);
            return false;
        }
        if (trigger >= 0 && fds.back().revents != 0) watch.Fire();
        // Goes backwards because erasing stream i moves only the later ones, which are done; the
        // lower indices still match fds.
        for (size_t i = streams.size(); i-- > 0;) {
            if (fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                Stream& stream = streams[i];
                // With a limit of 10 and 8 bytes held, a read of 5 appends 2. A stream is closed
                // on reaching its limit, so the subtraction can't wrap.
                const size_t room = stream.limit ? stream.limit - stream.text->size() : static_cast<size_t>(n);
                stream.text->append(buffer, std::min(room, static_cast<size_t>(n)));
                watch.Look(*stream.text);
                if (stream.limit && stream.text->size() >= stream.limit) {
                    ::close(stream.fd);
                    streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(i));
                }
            } else {
                ::close(streams[i].fd);
                streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    return true;
}

}  // namespace

CliRun RunCli(const CliCall& call) {
    std::vector<std::string> arguments = call.runThrough;
    arguments.push_back(call.program.empty() ? TAVRIN_CLI_PATH : call.program);
    arguments.insert(arguments.end(), call.args.begin(), call.args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // spawn.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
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
    if (call.input.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, call.input.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // File actions run in the order added: closing before the dup2 calls would let them open the
    // descriptor again.
    if (call.closeOut) posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    if (call.closeErr) posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
    if (!call.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, call.cwd.c_str());
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);

    CliRun run;
    Watch watch{pid, &call};
    const bool ended = error == 0 && Drain({{out[0], &run.out, call.outLimit}, {err[0], &run.err}},
                                           Clock::now() + kBound, watch);
    if (error != 0) throw std::runtime_error(std::string("cannot start ") + argv[0]);
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) throw std::runtime_error("tavrin-cli did not end");
    // A child ended by signal 2 gives 130, as a shell reports it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
