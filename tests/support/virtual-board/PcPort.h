// The PC's end of the virtual board's line: the pty slave opened as a raw
// serial port, with reads that give up after a time-out instead of hanging.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/protocol/ByteLine.h"

class PcPort : public ByteLine {
public:
    // Opens and configures the port; a failure fails the test that made it.
    explicit PcPort(const std::string& path);
    ~PcPort() override;
    PcPort(const PcPort&) = delete;
    PcPort& operator=(const PcPort&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    using ByteLine::Send;
    bool Send(std::span<const std::uint8_t> bytes) override;
    std::vector<std::uint8_t> Receive(std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) override;

    // True when no byte is waiting to be read right now.
    bool NothingWaiting() const;

    // True when the line reports a hang-up or a read error, or reads end of
    // file, within `timeout`; false when data comes or nothing happens.
    bool Fails(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    int fd_ = -1;
};
