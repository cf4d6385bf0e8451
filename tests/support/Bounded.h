// Runs a call that could hang (a read from a FIFO, from /dev/zero) in a
// child process with a time bound, so that a hang fails the test instead of
// blocking the suite.
#pragma once

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

enum class ChildEnd { Passed, Failed, Hung };

// `body` runs in a forked child; its result is the child's verdict. A child
// still running after `seconds` is ended by SIGALRM. Gtest assertions inside
// `body` do not reach the parent: body says what failed on stderr.
inline ChildEnd RunBounded(const std::function<bool()>& body, unsigned seconds = 1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return ChildEnd::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return ChildEnd::Hung;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Passed : ChildEnd::Failed;
}
