// The running board: the pty, the boot loader behind it, the line timing, the
// faults on the way out, the transcript and the dumps, driven by one poll loop.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "tools/virtual-board/BoardMemory.h"
#include "tools/virtual-board/BootLoader.h"
#include "tools/virtual-board/LineClock.h"
#include "tools/virtual-board/Options.h"
#include "tools/virtual-board/Pty.h"
#include "tools/virtual-board/Transcript.h"

class Board {
public:
    // Loads the memory, opens the transcript and the pty. Throws std::exception.
    explicit Board(Options options);

    // Prints the pty path as the first line of standard output, then serves the
    // PC until `stopRequested` is set (the stop signals are unblocked only
    // while waiting, by `waitMask`) or until --close-after closes the line.
    // Writes the dumps before it returns. Throws std::exception.
    void Run(const volatile std::sig_atomic_t& stopRequested, const sigset_t& waitMask);

private:
    using Clock = std::chrono::steady_clock;
    struct TimedByte {
        Clock::time_point at;
        std::uint8_t byte;
    };

    void ReadInput();
    bool HandleNextDue(Clock::time_point now);
    void Consume(const TimedByte& received);
    void Send(std::uint8_t byte);
    void WriteWire();
    bool CommandsExhausted() const;
    bool ShouldClose(Clock::time_point now);
    std::optional<Clock::time_point> NextDeadline(Clock::time_point now) const;
    void Dump(bool flash, bool eeprom);

    Options options_;
    BoardMemory memory_;
    BootLoader loader_;
    Transcript transcript_;
    Pty pty_;
    LineClock inbound_;
    LineClock outbound_;
    std::deque<TimedByte> input_;   // received, waiting for their arrival time on the modelled line
    std::deque<TimedByte> output_;  // answers, waiting for their time on the line
    std::vector<std::uint8_t> wire_;  // sent, waiting for room in the pty
    std::uint64_t commandsDone_ = 0;
    std::optional<Clock::time_point> closingSince_;
    bool silenceNoted_ = false;
};
