// What a process of this tool does about its standard streams and the
// signals that ask it to stop.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no serial port or file opened later lands on one of them (and receives
// what is printed to standard output or standard error). Call it first.
void EnsureStandardStreams();

// SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break and closing the
// console) become a request to stop, which the program reads at a point
// where stopping leaves nothing half done (StopRequested). A second Ctrl-C
// or signal ends the process at once, as if no handler were set. SIGPIPE
// is ignored: a reader that goes away shows as a failed write.
void CatchStopSignals();

// The same request from within the program (a parent process that passes its
// stop on); never counts as the second signal.
void RequestStop();

// True once one of the stop signals has arrived.
bool StopRequested();
