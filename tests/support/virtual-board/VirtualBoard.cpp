/*
 * Starts the board with posix_spawn, learns its pty path from the first line it prints, and reads
 * its memory and transcript back from files in a temporary folder. The read end of the standard
 * output pipe stays open after that line, because its end of file is how WaitForExit notices that
 * the board has gone. Stop and WaitForExit both finish in Reap, which collects the exit status
 * once and sets pid_ to -1; from then on both return the stored status.
 */
#include "tests/support/virtual-board/VirtualBoard.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadWhole(const std::string& path) {
    // A file that does not exist yet reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Remaining(Clock::time_point deadline) {
    // Rounded up so that a part of a millisecond still waits, and held at 0 because poll takes a
    // negative time-out as no limit.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

// Reads the board's first line of standard output, the pty path.
std::string ReadFirstLine(int fd, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::string line;
    for (;;) {
        pollfd out{fd, POLLIN, 0};
        int ready = poll(&out, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) throw std::runtime_error("virtual board: no pty path within the time-out");
        char c;
        // One byte at a time, so that nothing after the newline is taken out of the pipe.
        ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("virtual board: ended before it gave its pty path");
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

VirtualBoard::VirtualBoard(const std::string& chip, const std::vector<std::string>& options) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/virtual-board-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so `pattern` holds the real folder
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("virtual board: cannot create a temporary folder");
    folder_ = pattern;

    std::vector<std::string> arguments{TAVRIN_VIRTUAL_BOARD_PATH,
                                       "--chip",
                                       chip,
                                       "--flash-dump",
                                       folder_ + "/flash.bin",
                                       "--eeprom-dump",
                                       folder_ + "/eeprom.bin",
                                       "--transcript",
                                       folder_ + "/transcript.txt"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `arguments`, which must not change or grow before
    // the spawn.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    try {
        int pipeFds[2];
        // Close-on-exec keeps both ends out of other children, which could otherwise hold the pipe
        // open. The copy that dup2 makes on standard output does not carry the flag, so the board
        // keeps that one.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("virtual board: pipe failed");
        stdoutPipe_ = pipeFds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With this copy open, the pipe would not reach end of file when the board exits.
        close(pipeFds[1]);
        if (error != 0) {
            // A failed spawn leaves no process, and -1 keeps the Stop below from signalling some
            // other one.
            pid_ = -1;
            throw std::runtime_error(std::string("virtual board: cannot start ") + argv[0]);
        }
        ptyPath_ = ReadFirstLine(stdoutPipe_, std::chrono::seconds(10));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the child, the pipe and the
        // folder are cleared up here.
        Stop();
        // Still open when no child was started; otherwise Reap has closed it and set it to -1.
        if (stdoutPipe_ >= 0) close(stdoutPipe_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
}

VirtualBoard::~VirtualBoard() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::uint8_t> VirtualBoard::Flash() const {
    std::string bytes = ReadWhole(folder_ + "/flash.bin");
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> VirtualBoard::Eeprom() const {
    std::string bytes = ReadWhole(folder_ + "/eeprom.bin");
    return {bytes.begin(), bytes.end()};
}

std::string VirtualBoard::Transcript() const { return ReadWhole(folder_ + "/transcript.txt"); }

bool VirtualBoard::WaitForTranscript(const std::string& text, std::chrono::milliseconds timeout) const {
    const Clock::time_point deadline = Clock::now() + timeout;
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0) throw std::runtime_error("virtual board: inotify failed");
    // Watch first, then look: a change between the two still wakes the wait.
    inotify_add_watch(watch, (folder_ + "/transcript.txt").c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    bool found = false;
    for (;;) {
        // Looked at before the deadline is, so a time-out of 0 still checks the transcript once.
        found = Transcript().find(text) != std::string::npos;
        if (found || Clock::now() >= deadline) break;
        pollfd events{watch, POLLIN, 0};
        if (poll(&events, 1, Remaining(deadline)) > 0) {
            char buffer[4096];
            // Empties the event queue, or the next poll would return at once for old changes. The
            // descriptor is non-blocking, so read fails when nothing is left and ends the loop.
            while (read(watch, buffer, sizeof buffer) > 0) {
            }
        }
    }
    close(watch);
    return found;
}

int VirtualBoard::Stop() {
    if (pid_ < 0) return status_;
    kill(pid_, SIGTERM);
    return Reap();
}

int VirtualBoard::WaitForExit(std::chrono::milliseconds timeout) {
    if (pid_ < 0) return status_;
    // The pipe reaches end of file when the board has exited.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        pollfd out{stdoutPipe_, POLLIN, 0};
        int ready = poll(&out, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR) continue;
        // The board is not reaped here, so a later Stop can still end it.
        if (ready <= 0) return -1;
        char buffer[256];
        // Further output is thrown away; left in the pipe, it would keep poll returning at once
        // and hide the end of file.
        ssize_t n = read(stdoutPipe_, buffer, sizeof buffer);
        if (n == 0) return Reap();
        if (n < 0 && errno != EINTR) return -1;
    }
}

int VirtualBoard::Reap() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // A board killed by SIGTERM (15) gives 143, one that exits with 3 gives 3.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The system may reuse the number after waitpid, so it must not be signalled again.
    pid_ = -1;
    if (stdoutPipe_ >= 0) close(stdoutPipe_);
    stdoutPipe_ = -1;
    return status_;
}
