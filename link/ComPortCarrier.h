// A serial port (platform/SerialPort): a "COMn" entry as ComPortResolver
// resolves it, or a device path.
// Each pass of a reply wait reads at most one byte into the link's own
// receive buffer, and Read hands over from that buffer only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/Carrier.h"

class SerialPort;

class ComPortCarrier final : public Carrier {
public:
    static constexpr uint32_t RX_BUFFER_SIZE = 1024;

    // No carrier: the port did not open, and the reason (the device and
    // why, in the user's words) says so.
    struct Opening {
        std::unique_ptr<ComPortCarrier> carrier;
        std::string failure;
    };
    // "COMn" (resolved through section "Ports" of the settings file at
    // iniPath, then the list of serial ports) or the path of a serial device
    // ("/dev/ttyUSB0"), held for this process alone.
    static Opening Open(const std::string& portName, const std::string& iniPath);

    ~ComPortCarrier() override;

    LinkKind Kind() const override { return LINK_COM; }
    int PollFd() const override;
    void* ReceiveEvent() const override;
    void WaitReceive(int timeoutMs) const override;
    std::optional<CarrierFault> Write(const uint8_t* bytes, uint32_t count, uint32_t* written) override;
    std::optional<CarrierFault> Read(uint8_t* dest, uint32_t maxCount, uint32_t* read) override;
    std::optional<CarrierFault> PollReceive(uint32_t* available) override;
    uint32_t DiscardReceived() override;
    bool Close() override;

private:
    ComPortCarrier(std::unique_ptr<SerialPort> port, std::string path);
    // One receive step; false when the line has gone, with errno set.
    bool ReceiveByte();

    std::unique_ptr<SerialPort> m_hCom;
    // The bytes received and not read yet, oldest first from offset 0.
    uint32_t m_nRxCount = 0;
    std::unique_ptr<uint8_t[]> m_pRxBuf;
};
