/*
 * Keeps at most one carrier open and passes calls on to it, turning a fault that comes back into a
 * message in the sink. Both opens close the previous carrier first and give the new one to Adopt,
 * so the stored device path follows the latest open. PollReceive alone marks the line as lost, and
 * Close clears that mark.
 */
#include "link/CommLink.h"

#include <chrono>
#include <thread>

#include "link/ComPortCarrier.h"
#include "link/FtdiCarrier.h"

CCommLink::CCommLink(MessageSink& sink) : m_sink(sink) {}

CCommLink::~CCommLink() { Close(); }

int CCommLink::OpenFtdi(const std::string& description) {
    // Reopening without a Close would leave the previous device or port open.
    Close();
    FtdiCarrier::Opening opening = FtdiCarrier::Open(description);
    // Open even when the set-up failed: the caller's Close releases the device.
    Adopt(std::move(opening.carrier));
    // FTDI failures are shown at once, so a reason kept from an earlier COM port open must not
    // linger.
    m_strOpenFailure.clear();
    if (opening.fault) Show(*opening.fault);
    // After a failed set-up this returns 0 while the carrier stays adopted, so Kind() still
    // reports LINK_FTDI until Close.
    return m_pCarrier && !opening.fault ? 1 : 0;
}

int CCommLink::OpenComPort(const std::string& portName) {
    Close();
    ComPortCarrier::Opening opening = ComPortCarrier::Open(portName, m_strIniPath);
    Adopt(std::move(opening.carrier));
    m_strOpenFailure = std::move(opening.failure);
    return m_pCarrier ? 1 : 0;
}

void CCommLink::Adopt(std::unique_ptr<Carrier> carrier) {
    m_pCarrier = std::move(carrier);
    m_strDevicePath = m_pCarrier ? m_pCarrier->DevicePath() : std::string();
}

int CCommLink::Close() {
    m_bLineLost = false;
    if (!m_pCarrier) return 1;
    // The device is gone even when its close reports an error, so the
    // carrier is forgotten either way.
    const bool closed = m_pCarrier->Close();
    m_pCarrier.reset();
    return closed ? 1 : 0;
}

int CCommLink::Write(const uint8_t* bytes, uint32_t count, uint32_t* written) {
    // A closed link returns 0 without a message and leaves *written as it was.
    if (!m_pCarrier) return 0;
    if (auto fault = m_pCarrier->Write(bytes, count, written)) {
        Show(*fault);
        return 0;
    }
    return 1;
}

int CCommLink::Read(uint8_t* dest, uint32_t maxCount, uint32_t* read) {
    if (!m_pCarrier) return 0;
    if (auto fault = m_pCarrier->Read(dest, maxCount, read)) {
        Show(*fault);
        return 0;
    }
    return 1;
}

void CCommLink::PollReceive(uint32_t* available) {
    // *available keeps its old value here and on a fault, so the caller must initialise it.
    if (m_bLineLost || !m_pCarrier) return;
    if (auto fault = m_pCarrier->PollReceive(available)) {
        m_bLineLost = true;
        Show(*fault);
    }
}

uint32_t CCommLink::DiscardReceived() { return m_pCarrier ? m_pCarrier->DiscardReceived() : 0; }

int CCommLink::PollFd() const { return m_pCarrier ? m_pCarrier->PollFd() : -1; }

void* CCommLink::ReceiveEvent() const { return m_pCarrier ? m_pCarrier->ReceiveEvent() : nullptr; }

void CCommLink::WaitReceive(int timeoutMs) const {
    if (m_pCarrier && !m_bLineLost)
        m_pCarrier->WaitReceive(timeoutMs);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
}

void CCommLink::Show(const CarrierFault& fault) {
    m_sink.ShowMessage(fault.text, MessageIcon::Error, {fault.code});
}
