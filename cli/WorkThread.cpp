/*
 * Runs the work on its own thread and carries its exception back to the waiting one.
 */
#include "cli/WorkThread.h"

#include <memory>
#include <system_error>

bool StartWorkThread(const std::shared_ptr<WorkState>& state, std::thread& worker) {
    try {
        worker = std::thread([state] {
            try {
                state->work();
            } catch (...) {
                // An exception leaving a thread's function would end the process.
                state->thrown = std::current_exception();
            }
            state->ended();
        });
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool EndWorkThread(std::thread& worker, const WorkState& state, bool finished) {
    if (!finished) {
        // Destroying a thread still joinable would call std::terminate.
        worker.detach();
        return false;
    }
    // Joining first makes `thrown` safe to read here.
    worker.join();
    if (state.thrown) std::rethrow_exception(state.thrown);
    return true;
}
