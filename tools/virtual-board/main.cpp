// virtual-board: an AVR board with its serial boot loader, on a pty, for tests.
#include <csignal>
#include <cstdio>
#include <exception>

#include "tools/virtual-board/Board.h"
#include "tools/virtual-board/Options.h"

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) { g_stopRequested = 1; }

}  // namespace

int main(int argc, char* argv[]) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "virtual-board: %s (see --help)\n", error.what());
        return 2;
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }

    // The stop signals stay blocked except inside the board's wait, so none can
    // slip in between its check of the flag and the wait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Board board(std::move(options));
        board.Run(g_stopRequested, waitMask);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "virtual-board: %s\n", error.what());
        return 1;
    }
    return 0;
}
