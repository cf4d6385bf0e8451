/*
 * Starts avr-sim as a child process, learns from the first line of its standard output which pty
 * it serves, and talks to the chip through that pty as a raw serial port. The reads wait against
 * one fixed deadline per call, so a trickle of bytes cannot stretch a time-out. A process id or
 * port of -1 means there is nothing to release, which lets shutdown run twice.
 */
#include "tests/support/firmware/SimulatedChip.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long avr-sim may take to name its pty.
constexpr std::chrono::seconds kStartTimeout{10};

// Waits for `fd` to become readable until `deadline`; false on time-out.
bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Worked out afresh on each pass, so a poll cut short by a signal waits only for the rest.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) return false;
        pollfd entry{fd, POLLIN, 0};
        int ready = poll(&entry, 1, static_cast<int>(left.count()));
        // A hang-up counts as ready too, so callers still check what read returns.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
    }
}

std::string ReadFirstLine(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    char c = 0;
    while (WaitReadable(fd, deadline) && read(fd, &c, 1) == 1) {
        if (c == '\n') return line;
        line += c;
    }
    throw std::runtime_error("avr-sim named no pty");
}

int OpenSerialPort(const std::string& path) {
    // O_NOCTTY keeps the pty from becoming the test process's controlling terminal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    termios settings{};
    tcgetattr(fd, &settings);
    // Raw mode passes binary bytes unchanged: no echo, line editing or newline translation.
    cfmakeraw(&settings);
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    tcsetattr(fd, TCSANOW, &settings);
    return fd;
}

}  // namespace

SimulatedChip::SimulatedChip(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = TAVRIN_AVR_SIM;
    argv.push_back(program.data());
    // posix_spawn wants writable char pointers; the copies own that text and must stay unchanged
    // until it returns.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this write end still open, an avr-sim that exits early would give no end of file, and
    // the read below would sit out its full 10 seconds.
    close(output[1]);
    if (failed != 0) {
        close(output[0]);
        throw std::runtime_error("cannot start " + program);
    }
    try {
        portPath_ = ReadFirstLine(output[0]);
        port_ = OpenSerialPort(portPath_);
    } catch (...) {
        close(output[0]);
        // The destructor does not run when a constructor throws, so the child is ended and reaped
        // here.
        Stop();
        throw;
    }
    close(output[0]);
}

SimulatedChip::~SimulatedChip() { Stop(); }

void SimulatedChip::ReopenPort() {
    close(port_);
    port_ = OpenSerialPort(portPath_);
}

bool SimulatedChip::Send(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(port_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("write to the pty failed");
        // A write may take only part of the bytes; the next pass goes on from there.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> SimulatedChip::Receive(std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> bytes;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count && WaitReadable(port_, deadline)) {
        std::uint8_t buffer[256];
        // Bytes beyond count stay in the pty for the next call: for 300, a full first read of 256
        // leaves at most 44 to ask for.
        ssize_t n = read(port_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

std::string SimulatedChip::ReceiveLine(std::chrono::milliseconds timeout) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char c = 0;
    // Reading single bytes leaves whatever follows the line end for the next read.
    while (WaitReadable(port_, deadline) && read(port_, &c, 1) == 1) {
        line += c;
        if (c == '\n') break;
    }
    return line;
}

int SimulatedChip::Stop() {
    if (port_ >= 0) close(port_);
    port_ = -1;
    // Already stopped: a second call, such as the destructor's after an explicit one, ends here.
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
