// One way of reaching the boot loader under CCommLink: a COM port, an FTDI
// board. Each carrier lives in a file of its own and is open from the moment
// its Open gives it out until Close. A carrier shows nothing: what fails comes
// back as a CarrierFault, in the words the link shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/MessageSink.h"

enum LinkKind { LINK_NONE = 0, LINK_FTDI = 1, LINK_COM = 2 };

// A failure a carrier found: the text the user sees and its message code.
struct CarrierFault {
    std::string text;
    MessageCode code = MessageCode::LinkError;
};

// Fixed numbers in the link's error reports that tell the failing call apart.
constexpr int kLineSetUp = 107;
constexpr int kLineFtdiWrite = 247;
constexpr int kLineComWrite = 261;
constexpr int kLineRead = 289;
constexpr int kLineQueueStatus = 343;

// The fault with the text that `format` makes of the arguments (printf).
[[gnu::format(printf, 2, 3)]] CarrierFault MakeFault(MessageCode code, const char* format, ...);

class Carrier {
public:
    virtual ~Carrier() = default;
    Carrier(const Carrier&) = delete;
    Carrier& operator=(const Carrier&) = delete;

    virtual LinkKind Kind() const = 0;
    // The device reached: a serial port's path, a board's tty.
    const std::string& DevicePath() const { return m_strDevicePath; }
    // The descriptor an event loop can wait on for received bytes; -1 where
    // the system offers none (Windows).
    virtual int PollFd() const = 0;
    // Windows' counterpart of PollFd: an event (a HANDLE) that a wait on
    // window messages can include, signalled while received bytes wait and
    // when the line has gone. Each call brings it up to date: ask again
    // before every wait. Null where there is none (Linux, polled carriers).
    virtual void* ReceiveEvent() const = 0;
    // Sleeps until a byte has arrived or timeoutMs has passed; a line that
    // has gone is slept out, the next PollReceive reports it.
    virtual void WaitReceive(int timeoutMs) const = 0;

    // Sends the bytes, waiting until each is with the driver; *written (may
    // be null) receives how many went, also on a fault.
    virtual std::optional<CarrierFault> Write(const uint8_t* bytes, uint32_t count, uint32_t* written) = 0;
    // Hands over what has arrived, at most maxCount bytes, without waiting;
    // *read is written only when there is no fault.
    virtual std::optional<CarrierFault> Read(uint8_t* dest, uint32_t maxCount, uint32_t* read) = 0;
    // One pass of a reply wait: *available becomes the number of bytes Read
    // can hand over now. A fault is the line found gone (code LineLost), and
    // *available keeps its value.
    virtual std::optional<CarrierFault> PollReceive(uint32_t* available) = 0;
    // Drops every byte that has arrived and not been read, without waiting;
    // returns how many.
    virtual uint32_t DiscardReceived() = 0;
    // Releases the device; false when the system reported an error. The
    // carrier is done with the device either way and is then dropped.
    virtual bool Close() = 0;

protected:
    explicit Carrier(std::string devicePath) : m_strDevicePath(std::move(devicePath)) {}

private:
    std::string m_strDevicePath;
};
