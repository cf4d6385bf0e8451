// The PC's end of a line to a boot loader, whatever plays the board: the
// virtual board's pty (PcPort) or avr-sim's (SimulatedChip).
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

class ByteLine {
public:
    virtual ~ByteLine() = default;

    // Writes every byte; false when the line refuses them, as a line the
    // board has closed does.
    virtual bool Send(std::span<const std::uint8_t> bytes) = 0;
    bool Send(std::initializer_list<std::uint8_t> bytes) { return Send(std::span(bytes.begin(), bytes.size())); }

    // Up to `count` bytes: fewer when they do not come within `timeout` or
    // the line fails.
    virtual std::vector<std::uint8_t> Receive(std::size_t count,
                                              std::chrono::milliseconds timeout = std::chrono::seconds(5)) = 0;
};
