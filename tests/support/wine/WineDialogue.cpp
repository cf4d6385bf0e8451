/*
 * Starts a Windows program under Wine with one pipe on its standard input and another on its
 * standard output, then trades text lines with it. The constructor keeps the write end of the
 * first and the read end of the second. Send writes requests to the one, and Line takes answers
 * from the other through m_pending, which carries surplus bytes from one call to the next. The
 * destructor closes both ends first, so that the program sees its input end, and then reaps it.
 */
#include "tests/support/wine/WineDialogue.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "tests/support/wine/WineCli.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Wine starts a program in well under a second once its server runs; the
// bound is for a machine under load.
constexpr std::chrono::seconds kBound(60);

void ClosePipe(int fds[2]) {
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace

WineDialogue::WineDialogue(const std::string& program, const std::vector<std::string>& args) {
    StartWine();
    std::vector<std::string> words = UnderWine();
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before this loop and must
    // outlive the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // With O_CLOEXEC the program keeps only the copies that dup2 makes. Had it inherited the write
    // end of its own input, closing m_in would never look like end of file to it.
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ClosePipe(in);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // posix_spawnp returns the error number, hence strerror(error) below and not errno.
    const int error = ::posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (error != 0) {
        ::close(in[1]);
        ::close(out[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    m_in = in[1];
    m_out = out[0];
}

WineDialogue::~WineDialogue() {
    ::close(m_in);
    ::close(m_out);
    const auto deadline = Clock::now() + kBound;
    int status = 0;
    // waitpid gives 0 while the program runs; its pid or an error ends the loop.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        ::poll(nullptr, 0, 20);
    }
}

void WineDialogue::Send(const std::string& line) {
    const std::string text = line + "\n";
    size_t sent = 0;
    while (sent < text.size()) {
        // A pipe may take only part of the text, so the rest is sent from where this write
        // stopped.
        const ssize_t n = ::write(m_in, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("the program took no more input: " + std::string(std::strerror(errno)));
        sent += static_cast<size_t>(n);
    }
}

std::string WineDialogue::Line() {
    // One deadline covers the whole line, however many reads it takes.
    const auto deadline = Clock::now() + kBound;
    for (;;) {
        // One read may bring several lines: from "a\r\nb\r\n" this call returns "a" and the next
        // finds "b\r\n" here without reading.
        if (const size_t end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            // A Windows program's text lines end in CR LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        // Rounded up, so that 0.4 ms left still polls for 1 ms and does not count as time run out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{m_out, POLLIN, 0};
        const int ready = left <= 0 ? 0 : ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) throw std::runtime_error("no answer from the program; so far: " + m_pending);
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the program ended; its last words: " + m_pending);
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}
