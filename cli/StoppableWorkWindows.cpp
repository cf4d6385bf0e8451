#include "cli/StoppableWork.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/WorkThread.h"
#include "platform/ProcessSignals.h"

namespace {

// The word from the work's thread that the work has ended.
struct WorkEnd {
    std::mutex mutex;
    std::condition_variable signal;
    bool done = false;
};

// A stop request comes from the console's own thread and wakes nothing
// here: the wait looks for it this often.
constexpr std::chrono::milliseconds kStopCheck(20);

}  // namespace

bool RunUnlessStopped(std::function<void()> work) {
    if (StopRequested()) return false;
    auto end = std::make_shared<WorkEnd>();
    auto state = std::make_shared<WorkState>();
    state->work = std::move(work);
    state->ended = [end] {
        std::lock_guard lock(end->mutex);
        end->done = true;
        end->signal.notify_one();
    };
    std::thread worker;
    if (!StartWorkThread(state, worker)) {
        // No thread: the work runs here, and a stop is seen when it has ended.
        state->work();
        return true;
    }
    bool finished = false;
    {
        std::unique_lock lock(end->mutex);
        while (!(finished = end->done) && !StopRequested()) end->signal.wait_for(lock, kStopCheck);
    }
    return EndWorkThread(worker, *state, finished);
}
