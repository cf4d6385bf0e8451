// Work that a stop signal may cut short although it never looks for one.
// The readers of firmware files read a file to its end without a pause (a
// run looks for a stop request only between its pages), and a file can be
// gigabytes long; info must still end on the first Ctrl-C. Nothing that
// such work does is left half done by stopping it: it only reads.
#pragma once

#include <functional>

// Runs `work` on a thread of its own while this thread waits for it or for
// SIGINT, SIGTERM or SIGHUP (see CatchStopSignals). True when the work
// finished (an exception it threw is thrown here); false when a stop signal
// came first, or had come before. A work left behind runs on unseen until
// the process ends, so it must own everything it touches: it captures its
// state by value, never by reference. Where no thread can be had, the work
// runs here to its end.
bool RunUnlessStopped(std::function<void()> work);
