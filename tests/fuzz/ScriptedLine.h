// A pseudo-terminal whose master end the harness plays instead of a board.
// The core opens the slave by name. Replies go in only when the slave has
// nothing left to read, and Deliver returns once every byte it wrote can be
// read at the slave: the kernel moves pty bytes asynchronously, and a virtual
// clock that ticked while bytes were still in flight would time out replies
// that were given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ScriptedLine {
public:
    // The n_tty read buffer holds 4096 bytes; a delivery never fills it.
    static constexpr size_t kMaxDelivery = 4000;

    // Throws std::runtime_error when no pseudo-terminal can be had.
    ScriptedLine();
    ~ScriptedLine();
    ScriptedLine(const ScriptedLine&) = delete;
    ScriptedLine& operator=(const ScriptedLine&) = delete;

    const std::string& SlavePath() const { return slavePath_; }

    // Appends what the core has written to the slave since the last call.
    void Drain(std::vector<uint8_t>& out);
    // True when the slave has a byte to read right now.
    bool Readable() const;
    // Writes up to kMaxDelivery bytes to the master and waits until all of
    // them can be read at the slave. False when they do not arrive within a
    // generous bound (the kernel lost them: a harness failure, not the core's).
    bool Deliver(const uint8_t* bytes, size_t count);

private:
    int master_ = -1;
    // Held open so that the line never hangs up while the core closes and
    // reopens its own descriptor.
    int slave_ = -1;
    std::string slavePath_;
};
