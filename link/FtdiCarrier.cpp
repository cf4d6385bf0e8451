/*
 * Opens an FTDI board by its description, sets up the line and moves bytes through D2XX calls,
 * wording failures as CarrierFaults. Open wraps the handle in a carrier before SetUp runs, so the
 * device has an owner that closes it even when a setting fails. No received bytes are buffered
 * here: Read, PollReceive and DiscardReceived first ask the driver how many are waiting. A failed
 * query counts as a lost line only in PollReceive; in Read it is a plain link error.
 */
#include "link/FtdiCarrier.h"

#include <algorithm>

#include "link/OpenFailure.h"

namespace {

constexpr uint32_t kBaudRate = 19200;
constexpr uint8_t kLatencyMs = 2;
// The description buffer of FT_OpenEx holds 62 characters and the NUL.
constexpr size_t kDescriptionBuffer = 64;
constexpr size_t kDescriptionMax = 62;

CarrierFault DriverError(int line, FT_STATUS status, MessageCode code = MessageCode::LinkError) {
    return MakeFault(code, "line %d: ドライバ呼び出しエラー(%u)", line, status);
}

}  // namespace

FtdiCarrier::Opening FtdiCarrier::Open(const std::string& description) {
    char name[kDescriptionBuffer] = {};
    // std::string::copy adds no terminator; the zeroed array supplies it. A description of 70
    // characters is cut to its first 62.
    description.copy(name, kDescriptionMax);
    FT_HANDLE handle = nullptr;
    const FT_STATUS opened = FT_OpenEx(name, FT_OPEN_BY_DESCRIPTION, &handle);
    if (opened != FT_OK) {
        const ftd2xx::OpenFailure& failure = ftd2xx::LastOpenFailure();
        std::string reason;
        // A recorded path means a device was found but could not be opened, so the system error
        // explains it. Any status other than "not found" without a path leaves the reason empty,
        // and the message stands alone.
        if (!failure.path.empty())
            reason = OpenFailureReason(failure.path, failure.error);
        else if (opened == FT_DEVICE_NOT_FOUND)
            reason = MissingDeviceReason(name);
        return {nullptr, CarrierFault{WithReason("デバイスが認識できません。", reason), MessageCode::OpenFailed}};
    }
    std::unique_ptr<FtdiCarrier> carrier(new FtdiCarrier(handle));
    std::optional<CarrierFault> fault = carrier->SetUp();
    return {std::move(carrier), std::move(fault)};
}

FtdiCarrier::FtdiCarrier(FT_HANDLE handle) : Carrier(ftd2xx::DevicePath(handle)), m_hFtdi(handle) {}

FtdiCarrier::~FtdiCarrier() {
    // Close nulls the handle, so a carrier that was closed explicitly is not closed a second time
    // here.
    if (m_hFtdi) Close();
}

std::optional<CarrierFault> FtdiCarrier::SetUp() {
    struct SetUpCall {
        int step;
        FT_STATUS (*call)(FT_HANDLE);
    };
    static constexpr SetUpCall kSetUp[] = {
        {2, [](FT_HANDLE h) { return FT_SetLatencyTimer(h, kLatencyMs); }},
        {2, [](FT_HANDLE h) { return FT_SetFlowControl(h, FT_FLOW_NONE, 0, 0); }},
        {3, [](FT_HANDLE h) { return FT_SetBaudRate(h, kBaudRate); }},
        {4, [](FT_HANDLE h) { return FT_SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE); }},
        {5, [](FT_HANDLE h) { return FT_SetDtr(h); }},
    };
    for (const SetUpCall& setUp : kSetUp) {
        const FT_STATUS status = setUp.call(m_hFtdi);
        if (status != FT_OK)
            return MakeFault(MessageCode::LinkError, "line %d(%d): ドライバ呼び出しエラー(%u)", kLineSetUp, setUp.step,
                             status);
    }
    return std::nullopt;
}

int FtdiCarrier::PollFd() const { return ftd2xx::PollFd(m_hFtdi); }

// None: the board's receive queue is asked on every pass of a wait
// (PollReceive), and a wait for it sleeps in steps (WaitReceive).
void* FtdiCarrier::ReceiveEvent() const { return nullptr; }

void FtdiCarrier::WaitReceive(int timeoutMs) const { ftd2xx::WaitReceive(m_hFtdi, timeoutMs); }

std::optional<CarrierFault> FtdiCarrier::Write(const uint8_t* bytes, uint32_t count, uint32_t* written) {
    uint32_t sent = 0;
    const FT_STATUS status = FT_Write(m_hFtdi, bytes, count, &sent);
    // Set before the status is checked, so the caller learns the count on a fault too.
    if (written) *written = sent;
    if (status != FT_OK) return DriverError(kLineFtdiWrite, status);
    return std::nullopt;
}

std::optional<CarrierFault> FtdiCarrier::Read(uint8_t* dest, uint32_t maxCount, uint32_t* read) {
    uint32_t waiting = 0;
    FT_STATUS status = FT_GetQueueStatus(m_hFtdi, &waiting);
    if (status != FT_OK) return DriverError(kLineQueueStatus, status);
    uint32_t got = 0;
    if (waiting > 0) {
        // FT_Read waits for the full count it is asked for, so asking for no more than is queued
        // keeps Read from blocking. With 300 bytes waiting and maxCount 100, 200 stay in the
        // driver.
        status = FT_Read(m_hFtdi, dest, std::min(waiting, maxCount), &got);
        if (status != FT_OK) return DriverError(kLineRead, status);
    }
    *read = got;
    return std::nullopt;
}

std::optional<CarrierFault> FtdiCarrier::PollReceive(uint32_t* available) {
    uint32_t waiting = 0;
    const FT_STATUS status = FT_GetQueueStatus(m_hFtdi, &waiting);
    // The layer's queue query fails only when the device is gone.
    if (status != FT_OK) return DriverError(kLineQueueStatus, status, MessageCode::LineLost);
    *available = waiting;
    return std::nullopt;
}

uint32_t FtdiCarrier::DiscardReceived() {
    uint8_t sink[256];
    uint32_t dropped = 0;
    uint32_t waiting = 0;
    // The queue is asked again after each read, so 600 waiting bytes go as 256, 256 and 88, along
    // with any that arrive meanwhile. Stopping when nothing was read prevents an endless loop.
    while (FT_GetQueueStatus(m_hFtdi, &waiting) == FT_OK && waiting > 0) {
        uint32_t got = 0;
        if (FT_Read(m_hFtdi, sink, std::min<uint32_t>(waiting, sizeof sink), &got) != FT_OK || got == 0) break;
        dropped += got;
    }
    return dropped;
}

bool FtdiCarrier::Close() {
    const FT_STATUS status = FT_Close(m_hFtdi);
    m_hFtdi = nullptr;
    return status == FT_OK;
}
