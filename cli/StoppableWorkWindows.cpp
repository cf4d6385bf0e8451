#include "cli/StoppableWork.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/ProcessSignals.h"

namespace {

// What the waiting thread and the work share; the work keeps it alive when
// it is left behind.
struct Shared {
    std::function<void()> work;
    std::exception_ptr thrown;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

// A stop request comes from the console's own thread and wakes nothing
// here: the wait looks for it this often.
constexpr std::chrono::milliseconds kStopCheck(20);

}  // namespace

bool RunUnlessStopped(std::function<void()> work) {
    if (StopRequested()) return false;
    auto shared = std::make_shared<Shared>();
    shared->work = std::move(work);
    std::thread worker;
    try {
        worker = std::thread([shared] {
            try {
                shared->work();
            } catch (...) {
                shared->thrown = std::current_exception();
            }
            std::lock_guard lock(shared->mutex);
            shared->done = true;
            shared->ended.notify_one();
        });
    } catch (const std::system_error&) {
        // No thread: the work runs here, and a stop is seen when it has ended.
        shared->work();
        return true;
    }
    bool finished = false;
    {
        std::unique_lock lock(shared->mutex);
        while (!(finished = shared->done) && !StopRequested()) shared->ended.wait_for(lock, kStopCheck);
    }
    if (!finished) {
        worker.detach();
        return false;
    }
    worker.join();
    if (shared->thrown) std::rethrow_exception(shared->thrown);
    return true;
}
