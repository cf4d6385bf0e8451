#include "link/ComPortCarrier.h"

#include <algorithm>

#include "link/OpenFailure.h"
#include "platform/ComPortResolver.h"
#include "platform/SerialPort.h"
#include "platform/SystemError.h"

ComPortCarrier::Opening ComPortCarrier::Open(const std::string& portName, const std::string& iniPath) {
    std::optional<std::string> path = ComPortResolver(iniPath).Resolve(portName);
    if (!path) return {nullptr, UnresolvedPortReason(portName)};
    auto port = std::make_unique<SerialPort>();
    // Low latency: an FTDI cable behind a COM entry otherwise hands each
    // reply byte over only when its 16 ms latency timer runs out (1 ms in
    // this mode); ports without the setting take it as done.
    if (!port->Open(*path) || !port->SetLowLatency(true)) return {nullptr, OpenFailureReason(*path, LastSystemError())};
    return {std::unique_ptr<ComPortCarrier>(new ComPortCarrier(std::move(port), std::move(*path))), {}};
}

ComPortCarrier::ComPortCarrier(std::unique_ptr<SerialPort> port, std::string path)
    : Carrier(std::move(path)), m_hCom(std::move(port)), m_pRxBuf(std::make_unique<uint8_t[]>(RX_BUFFER_SIZE)) {}

// The port closes itself when it goes.
ComPortCarrier::~ComPortCarrier() = default;

int ComPortCarrier::PollFd() const { return m_hCom->Fd(); }

void* ComPortCarrier::ReceiveEvent() const { return m_hCom->ReceiveEvent(); }

void ComPortCarrier::WaitReceive(int timeoutMs) const {
    if (m_nRxCount == 0) m_hCom->WaitReadable(timeoutMs);
}

std::optional<CarrierFault> ComPortCarrier::Write(const uint8_t* bytes, uint32_t count, uint32_t* written) {
    size_t sent = 0;
    const bool ok = m_hCom->Write(bytes, count, &sent);
    const int err = LastSystemError();
    if (written) *written = static_cast<uint32_t>(sent);
    if (ok) return std::nullopt;
    // A send to a line that has hung up is a lost line, not a fault of the call.
    return MakeFault(m_hCom->HungUp() ? MessageCode::LineLost : MessageCode::LinkError, "line %d: 送信エラー(%d)",
                     kLineComWrite, err);
}

std::optional<CarrierFault> ComPortCarrier::Read(uint8_t* dest, uint32_t maxCount, uint32_t* read) {
    const uint32_t taken = std::min(m_nRxCount, maxCount);
    uint8_t* buffer = m_pRxBuf.get();
    std::copy_n(buffer, taken, dest);
    // The rest moves to the front, oldest first (the areas may overlap).
    std::copy(buffer + taken, buffer + m_nRxCount, buffer);
    m_nRxCount -= taken;
    *read = taken;
    return std::nullopt;
}

std::optional<CarrierFault> ComPortCarrier::PollReceive(uint32_t* available) {
    if (!ReceiveByte()) return MakeFault(MessageCode::LineLost, "line %d: 受信エラー(%d)", kLineRead, LastSystemError());
    *available = m_nRxCount;
    return std::nullopt;
}

bool ComPortCarrier::ReceiveByte() {
    // A full buffer takes nothing more: the bytes wait in the port until
    // Read makes room.
    if (m_nRxCount >= RX_BUFFER_SIZE) return true;
    const long got = m_hCom->Read(m_pRxBuf.get() + m_nRxCount, 1);
    if (got < 0) return false;
    m_nRxCount += static_cast<uint32_t>(got);
    // Nothing read: a quiet line, or one that has hung up (a hung-up tty
    // reads as end of file, never as an error).
    return got > 0 || !m_hCom->HungUp();
}

uint32_t ComPortCarrier::DiscardReceived() {
    uint8_t sink[256];
    uint32_t dropped = m_nRxCount;
    m_nRxCount = 0;
    long got;
    while ((got = m_hCom->Read(sink, sizeof sink)) > 0) dropped += static_cast<uint32_t>(got);
    return dropped;
}

bool ComPortCarrier::Close() {
    m_pRxBuf.reset();
    m_nRxCount = 0;
    return m_hCom->Close();
}
