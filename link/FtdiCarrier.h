// An FTDI board through the D2XX layer (link/ftd2xx.h), opened by the
// description its chip reports. The driver keeps what arrives in its receive
// queue; every pass of a reply wait asks the queue's length.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/Carrier.h"
#include "link/ftd2xx.h"

class FtdiCarrier final : public Carrier {
public:
    // No carrier: the board did not open, and the fault says which and why.
    // A carrier with a fault: a set-up call failed, and the board stays open
    // for the caller's Close.
    struct Opening {
        std::unique_ptr<FtdiCarrier> carrier;
        std::optional<CarrierFault> fault;
    };
    // The first board whose description matches (at most 62 characters
    // count), set to 19200 8N1, no flow control, a 2 ms latency timer and DTR.
    static Opening Open(const std::string& description);

    ~FtdiCarrier() override;

    LinkKind Kind() const override { return LINK_FTDI; }
    int PollFd() const override;
    void* ReceiveEvent() const override;
    void WaitReceive(int timeoutMs) const override;
    std::optional<CarrierFault> Write(const uint8_t* bytes, uint32_t count, uint32_t* written) override;
    std::optional<CarrierFault> Read(uint8_t* dest, uint32_t maxCount, uint32_t* read) override;
    std::optional<CarrierFault> PollReceive(uint32_t* available) override;
    uint32_t DiscardReceived() override;
    bool Close() override;

private:
    explicit FtdiCarrier(FT_HANDLE handle);
    // The driver's settings, stopping at the first call that fails.
    std::optional<CarrierFault> SetUp();

    FT_HANDLE m_hFtdi;  // null once closed
};
