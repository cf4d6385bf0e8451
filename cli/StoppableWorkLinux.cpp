#include "cli/StoppableWork.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/ProcessSignals.h"

namespace {

// What the waiting thread and the work share; the work keeps it alive when
// it is left behind.
struct Shared {
    std::function<void()> work;
    std::exception_ptr thrown;
    int doneFd = -1;  // written once the work has ended

    ~Shared() {
        if (doneFd >= 0) ::close(doneFd);
    }
};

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
    auto shared = std::make_shared<Shared>();
    shared->work = std::move(work);
    shared->doneFd = done[1];

    BlockedStopSignals blocked;
    std::thread worker;
    try {
        worker = std::thread([shared] {
            try {
                shared->work();
            } catch (...) {
                shared->thrown = std::current_exception();
            }
            const char end = 0;
            while (::write(shared->doneFd, &end, 1) < 0 && errno == EINTR) {}
        });
    } catch (const std::system_error&) {
        // No thread (too little address space under ulimit -v): the work
        // runs here, and a stop signal is seen when it has ended.
        ::close(done[0]);
        shared->work();
        return true;
    }

    // The mask is swapped for the one before only while ppoll waits, so a
    // signal either came before the look at StopRequested or wakes the wait.
    bool finished = false;
    while (!finished && !StopRequested()) {
        pollfd end{done[0], POLLIN, 0};
        const int ready = ::ppoll(&end, 1, nullptr, &blocked.Previous());
        // A wait that fails for another reason than a signal leaves the work
        // to end by itself (the join below waits for it).
        finished = ready > 0 || (ready < 0 && errno != EINTR);
    }
    ::close(done[0]);
    if (!finished) {
        worker.detach();
        return false;
    }
    worker.join();
    if (shared->thrown) std::rethrow_exception(shared->thrown);
    return true;
}
