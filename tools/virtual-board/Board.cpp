/*
 * Carries bytes between the PC's pty and the boot loader in a single thread. ReadInput stamps each
 * byte with its arrival time and queues it in input_; HandleNextDue passes it to Consume once due,
 * which feeds the loader and queues the timed answer in output_. Send then applies the reply
 * faults and moves bytes to wire_, which WriteWire empties into the pty. The transcript records
 * bytes as they fall due, not as the pty hands them over. Run drives it all and sleeps until the
 * next deadline.
 */
#include "tools/virtual-board/Board.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

// 19200 baud, 8N1: ten bit times a byte.
constexpr std::uint32_t kLineBytesPerSecond = 1920;

// An AVR page erase or write, and the programming of an EEPROM block, as the
// boot loader waits for it before it answers.
constexpr std::chrono::microseconds kProgrammingTime{4500};

// How long a board that is to close waits for the PC to read its last replies:
// closing the master hangs the slave up and drops whatever the PC has not read.
constexpr std::chrono::seconds kCloseGrace{3};
// While closing, the loop looks this often whether the PC has read its replies, since ppoll
// watches only the master.
constexpr std::chrono::milliseconds kCloseCheck{1};

}  // namespace

// The loader keeps a reference to memory_, so memory_ has to be declared, and thus built, before
// loader_.
Board::Board(Options options)
    : options_(std::move(options)),
      memory_(*options_.chip),
      loader_(*options_.chip, memory_, options_.loader),
      transcript_(options_.transcript),
      inbound_(options_.lineRate ? kLineBytesPerSecond : 0),
      outbound_(options_.lineRate ? kLineBytesPerSecond : 0) {
    if (!options_.flashIn.empty()) LoadMemoryFile(options_.flashIn, memory_.flash);
    if (!options_.eepromIn.empty()) LoadMemoryFile(options_.eepromIn, memory_.eeprom);
    // Puts the starting contents in the dump files before Run prints the pty path.
    Dump(true, true);
    if (!options_.link.empty()) pty_.Link(options_.link);
}

void Board::Run(const volatile std::sig_atomic_t& stopRequested, const sigset_t& waitMask) {
    std::printf("%s\n", pty_.SlavePath().c_str());
    std::fflush(stdout);

    while (!stopRequested) {
        // One time serves the whole pass. A byte that falls due later gives a zero wait below and
        // is handled in the next pass.
        Clock::time_point now = Clock::now();
        while (HandleNextDue(now)) {
        }
        WriteWire();
        // Comes after WriteWire because closing needs wire_ to be empty.
        if (ShouldClose(now)) {
            pty_.Close();
            transcript_.Note("line closed after " + std::to_string(commandsDone_) + " commands");
            break;
        }
        transcript_.Flush();

        // POLLOUT is asked for only while bytes wait; otherwise a writable master would end each
        // wait at once and the loop would spin.
        pollfd master{pty_.Master(), static_cast<short>(POLLIN | (wire_.empty() ? 0 : POLLOUT)), 0};
        std::optional<Clock::time_point> deadline = NextDeadline(now);
        timespec timeout{};
        if (deadline) {
            // A deadline already past becomes zero, as ppoll rejects a negative timeout. A wait of
            // 1.25 s splits into tv_sec 1 and tv_nsec 250000000.
            auto wait = std::max(Clock::duration::zero(), *deadline - Clock::now());
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
            timeout.tv_sec = seconds.count();
            timeout.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count();
        }
        // The mask changes atomically with the wait, so a stop signal arriving after the loop test
        // still interrupts it; EINTR then leads back to that test.
        int ready = ppoll(&master, 1, deadline ? &timeout : nullptr, &waitMask);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw std::system_error(errno, std::generic_category(), "ppoll");
        if (master.revents & POLLIN) {
            ReadInput();
        } else if (master.revents & (POLLHUP | POLLERR)) {
            // Cannot happen while the board holds a slave descriptor; never spin on it.
            throw std::runtime_error("the pty master reports a hang-up");
        }
    }
    Dump(true, true);
}

void Board::ReadInput() {
    std::uint8_t buffer[4096];
    for (;;) {
        ssize_t n = read(pty_.Master(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n < 0) throw std::system_error(errno, std::generic_category(), "read from the pty");
        if (n == 0) return;
        Clock::time_point now = Clock::now();
        // Bytes beyond the last allowed command are queued too; ShouldClose reads them as a sign
        // that the PC has moved on.
        for (ssize_t i = 0; i < n; ++i) input_.push_back({inbound_.Deliver(now), buffer[i]});
    }
}

// Takes the earliest byte whose time has come, in either direction, so that
// the transcript keeps the order of the line.
bool Board::HandleNextDue(Clock::time_point now) {
    bool inputDue = !input_.empty() && input_.front().at <= now && !CommandsExhausted();
    bool outputDue = !output_.empty() && output_.front().at <= now;
    // On a tie the board's byte goes first. Comparing only the fronts relies on each queue being
    // in time order.
    if (outputDue && (!inputDue || output_.front().at <= input_.front().at)) {
        std::uint8_t byte = output_.front().byte;
        output_.pop_front();
        Send(byte);
        return true;
    }
    if (inputDue) {
        TimedByte received = input_.front();
        input_.pop_front();
        Consume(received);
        return true;
    }
    return false;
}

void Board::Consume(const TimedByte& received) {
    transcript_.Record(Transcript::Direction::Pc, received.byte);
    Step step = loader_.Take(received.byte);
    // The dump is in place before the PC can hold the result byte.
    Dump(step.flashChanged, step.eepromChanged);
    if (!step.note.empty()) transcript_.Note(step.note);
    if (step.commandDone) {
        ++commandsDone_;
        transcript_.EndLine();
    }
    // Counts from the byte's modelled arrival, not from now, so a late wake-up adds no delay:
    // arrival at 100 ms with programming makes the reply ready at 104.5 ms.
    Clock::time_point ready = received.at;
    if (options_.lineRate && step.afterProgramming) ready += kProgrammingTime;
    for (std::uint8_t byte : step.reply) output_.push_back({outbound_.Deliver(ready), byte});
}

void Board::Send(std::uint8_t byte) {
    std::optional<std::uint8_t> sent = options_.replyFaults.Apply(byte);
    if (!sent) {
        if (!silenceNoted_) {
            transcript_.Note("silent from reply byte " + std::to_string(options_.replyFaults.Count()));
            silenceNoted_ = true;
        }
        return;
    }
    transcript_.Record(Transcript::Direction::Board, *sent);
    wire_.push_back(*sent);
    // Noise goes straight to wire_, without passing Apply or taking time on outbound_.
    for (char noise : options_.replyFaults.NoiseAfterLast()) {
        transcript_.Record(Transcript::Direction::Board, static_cast<std::uint8_t>(noise));
        wire_.push_back(static_cast<std::uint8_t>(noise));
    }
}

void Board::WriteWire() {
    if (wire_.empty()) return;
    // Whatever the PC can read is already in the transcript.
    transcript_.Flush();
    ssize_t n = write(pty_.Master(), wire_.data(), wire_.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "write to the pty");
    // A short write keeps the rest: if 4 of 10 bytes are taken, 6 stay for the next pass.
    wire_.erase(wire_.begin(), wire_.begin() + n);
}

bool Board::CommandsExhausted() const { return options_.closeAfter && commandsDone_ >= *options_.closeAfter; }

// Once the last replies have left wire_, polls the held slave to see whether they are still
// unread. closingSince_ is set only once, so the grace runs from the first such check.
bool Board::ShouldClose(Clock::time_point now) {
    if (!CommandsExhausted() || !output_.empty() || !wire_.empty()) return false;
    if (!closingSince_) closingSince_ = now;
    pollfd slave{pty_.HeldSlave(), POLLIN, 0};
    bool unread = poll(&slave, 1, 0) > 0 && (slave.revents & POLLIN);
    bool pcMovedOn = !input_.empty();
    return !unread || pcMovedOn || now - *closingSince_ >= kCloseGrace;
}

std::optional<Board::Clock::time_point> Board::NextDeadline(Clock::time_point now) const {
    std::optional<Clock::time_point> deadline;
    auto consider = [&](Clock::time_point at) {
        if (!deadline || at < *deadline) deadline = at;
    };
    // Input held back after the last command must not count, or its past time would make every
    // wait zero.
    if (!input_.empty() && !CommandsExhausted()) consider(input_.front().at);
    if (!output_.empty()) consider(output_.front().at);
    if (closingSince_) consider(now + kCloseCheck);
    return deadline;
}

// An empty path turns that dump off.
void Board::Dump(bool flash, bool eeprom) {
    if (flash && !options_.flashDump.empty()) DumpMemoryFile(options_.flashDump, memory_.flash);
    if (eeprom && !options_.eepromDump.empty()) DumpMemoryFile(options_.eepromDump, memory_.eeprom);
}
