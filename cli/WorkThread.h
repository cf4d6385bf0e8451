// The thread that runs a work for RunUnlessStopped, the same on both
// systems; only how the waiting thread hears of the work's end differs.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <thread>

// What the work's thread and the waiting thread share. The work keeps it
// alive when it is left behind, so it owns all it touches.
struct WorkState {
    std::function<void()> work;
    std::exception_ptr thrown;
    // Called on the work's thread once the work has ended, thrown or not.
    std::function<void()> ended;
};

// Starts the work on a thread of its own; false, nothing started, when no
// thread can be had (too little address space under ulimit -v).
bool StartWorkThread(const std::shared_ptr<WorkState>& state, std::thread& worker);

// After the wait: a work that has not finished is left to run on unseen
// (false); one that has is joined, and what it threw is thrown here (true).
bool EndWorkThread(std::thread& worker, const WorkState& state, bool finished);
