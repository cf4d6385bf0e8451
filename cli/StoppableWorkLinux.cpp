#include "cli/StoppableWork.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <thread>

#include "cli/WorkThread.h"
#include "platform/ProcessSignals.h"

namespace {

// The stop signals are blocked on the work's thread (it inherits this
// thread's mask at its start), so that they come to the waiting thread.
class BlockedStopSignals {
public:
    BlockedStopSignals() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, &m_previous);
    }
    ~BlockedStopSignals() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    BlockedStopSignals(const BlockedStopSignals&) = delete;
    BlockedStopSignals& operator=(const BlockedStopSignals&) = delete;

    const sigset_t& Previous() const { return m_previous; }

private:
    sigset_t m_previous;
};

}  // namespace

bool RunUnlessStopped(std::function<void()> work) {
    if (StopRequested()) return false;
    int done[2];
    if (::pipe2(done, O_CLOEXEC) != 0) {
        work();
        return true;
    }
    // The write end goes with the last holder of the state, which may be a
    // work left behind.
    const std::shared_ptr<int> endFd(new int(done[1]), [](int* fd) {
        ::close(*fd);
        delete fd;
    });
    auto state = std::make_shared<WorkState>();
    state->work = std::move(work);
    state->ended = [endFd] {
        const char end = 0;
        while (::write(*endFd, &end, 1) < 0 && errno == EINTR) {}
    };

    BlockedStopSignals blocked;
    std::thread worker;
    if (!StartWorkThread(state, worker)) {
        // No thread: the work runs here, and a stop signal is seen when it
        // has ended.
        ::close(done[0]);
        state->work();
        return true;
    }

    // The mask is swapped for the one before only while ppoll waits, so a
    // signal either came before the look at StopRequested or wakes the wait.
    bool finished = false;
    while (!finished && !StopRequested()) {
        pollfd end{done[0], POLLIN, 0};
        const int ready = ::ppoll(&end, 1, nullptr, &blocked.Previous());
        // A wait that fails for another reason than a signal leaves the work
        // to end by itself (the join waits for it).
        finished = ready > 0 || (ready < 0 && errno != EINTR);
    }
    ::close(done[0]);
    return EndWorkThread(worker, *state, finished);
}
