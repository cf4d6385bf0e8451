// An avr-sim process and the PC's end of its pty, opened as a serial port.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/protocol/ByteLine.h"

class SimulatedChip : public ByteLine {
public:
    // Starts avr-sim with `arguments` and opens the pty it names. Throws
    // std::runtime_error when it does not come up.
    explicit SimulatedChip(const std::vector<std::string>& arguments);
    ~SimulatedChip() override;
    SimulatedChip(const SimulatedChip&) = delete;
    SimulatedChip& operator=(const SimulatedChip&) = delete;

    // The pty that avr-sim named.
    const std::string& PortPath() const { return portPath_; }

    // Closes the port and opens it again, as a PC program does between runs.
    void ReopenPort();

    // Throws std::runtime_error when the pty refuses the bytes: avr-sim
    // keeps its end open until it stops.
    using ByteLine::Send;
    bool Send(std::span<const std::uint8_t> bytes) override;

    // Up to `count` bytes: fewer only when `timeout` passes first.
    std::vector<std::uint8_t> Receive(std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) override;

    // Everything up to and including the first line end ("\n"), or what came
    // before the time-out.
    std::string ReceiveLine(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Closes the port, stops avr-sim with SIGTERM and returns its exit status
    // (-1 when it did not exit normally). The dumps are written by then.
    int Stop();

private:
    pid_t pid_ = -1;
    std::string portPath_;
    int port_ = -1;
};
