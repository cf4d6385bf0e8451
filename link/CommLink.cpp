#include "link/CommLink.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <optional>

#include "link/OpenFailure.h"
#include "platform/ComPortResolver.h"
#include "platform/SerialPort.h"

namespace {

constexpr uint32_t kBaudRate = 19200;
constexpr uint8_t kLatencyMs = 2;
// The description buffer of FT_OpenEx holds 62 characters and the NUL.
constexpr size_t kDescriptionBuffer = 64;
constexpr size_t kDescriptionMax = 62;

// Fixed numbers in the driver-error reports that tell the failing call apart.
constexpr int kLineSetUp = 107;
constexpr int kLineFtdiWrite = 247;
constexpr int kLineComWrite = 261;
constexpr int kLineRead = 289;
constexpr int kLineQueueStatus = 343;

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void ShowError(MessageSink& sink, const std::string& text, MessageCode kind = MessageCode::LinkError) {
    sink.ShowMessage(text, MessageIcon::Error, {kind});
}

void ShowDriverError(MessageSink& sink, int line, FT_STATUS status) {
    ShowError(sink, Format("line %d: ドライバ呼び出しエラー(%u)", line, status));
}

}  // namespace

CCommLink::CCommLink(MessageSink& sink) : m_sink(sink) {}

CCommLink::~CCommLink() { Close(); }

int CCommLink::OpenFtdi(const std::string& description) {
    // Reopening without a Close would leave the previous device or port open.
    if (m_nKind != LINK_NONE) Close();
    m_strOpenFailure.clear();
    m_strDevicePath.clear();

    char name[kDescriptionBuffer] = {};
    description.copy(name, kDescriptionMax);
    FT_HANDLE handle = nullptr;
    const FT_STATUS opened = FT_OpenEx(name, FT_OPEN_BY_DESCRIPTION, &handle);
    if (opened != FT_OK) {
        const ftd2xx::OpenFailure& failure = ftd2xx::LastOpenFailure();
        std::string reason;
        if (!failure.path.empty())
            reason = OpenFailureReason(failure.path, failure.error);
        else if (opened == FT_DEVICE_NOT_FOUND)
            reason = OpenFailureReason(name, ENOENT);
        ShowError(m_sink, WithReason("デバイスが認識できません。", reason), MessageCode::OpenFailed);
        return 0;
    }
    m_hFtdi = handle;
    m_strDevicePath = ftd2xx::DevicePath(handle);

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
    int result = 1;
    for (const SetUpCall& setUp : kSetUp) {
        FT_STATUS status = setUp.call(m_hFtdi);
        if (status != FT_OK) {
            ShowError(m_sink, Format("line %d(%d): ドライバ呼び出しエラー(%u)", kLineSetUp, setUp.step, status));
            result = 0;
            break;
        }
    }
    // Open even when the set-up failed: the caller's Close releases the device.
    m_nKind = LINK_FTDI;
    return result;
}

int CCommLink::OpenComPort(const std::string& portName) {
    if (m_nKind != LINK_NONE) Close();

    m_strOpenFailure.clear();
    m_strDevicePath.clear();

    std::optional<std::string> path = ComPortResolver(m_strIniPath).Resolve(portName);
    if (!path) {
        m_strOpenFailure = UnresolvedPortReason(portName);
        return 0;
    }
    auto port = std::make_unique<SerialPort>();
    // Low latency: an FTDI cable behind a COM entry otherwise hands each
    // reply byte over only when its 16 ms latency timer runs out (1 ms in
    // this mode); ports without the setting take it as done.
    if (!port->Open(*path) || !port->SetLowLatency(true)) {
        m_strOpenFailure = OpenFailureReason(*path, errno);
        return 0;
    }
    m_hCom = std::move(port);
    m_strDevicePath = *path;
    m_pRxBuf = std::make_unique<uint8_t[]>(RX_BUFFER_SIZE);
    m_nRxCount = 0;
    m_nKind = LINK_COM;
    return 1;
}

int CCommLink::Close() {
    m_bLineLost = false;
    if (m_nKind == LINK_FTDI) {
        m_nKind = LINK_NONE;
        return FT_Close(m_hFtdi) == FT_OK ? 1 : 0;
    }
    m_pRxBuf.reset();
    m_nRxCount = 0;
    m_nKind = LINK_NONE;
    if (!m_hCom) return 1;
    // The descriptor is gone even when close reports an error, so the port
    // is forgotten either way.
    bool closed = m_hCom->Close();
    m_hCom.reset();
    return closed ? 1 : 0;
}

int CCommLink::Write(const uint8_t* bytes, uint32_t count, uint32_t* written) {
    if (m_nKind == LINK_FTDI) {
        uint32_t sent = 0;
        FT_STATUS status = FT_Write(m_hFtdi, bytes, count, &sent);
        if (written) *written = sent;
        if (status != FT_OK) {
            ShowDriverError(m_sink, kLineFtdiWrite, status);
            return 0;
        }
        return 1;
    }
    if (m_nKind == LINK_COM) {
        size_t sent = 0;
        bool ok = m_hCom->Write(bytes, count, &sent);
        int err = errno;
        if (written) *written = static_cast<uint32_t>(sent);
        if (!ok) {
            // A send to a line that has hung up is a lost line, not a fault of the call.
            ShowError(m_sink, Format("line %d: 送信エラー(%d)", kLineComWrite, err),
                      m_hCom->HungUp() ? MessageCode::LineLost : MessageCode::LinkError);
            return 0;
        }
        return 1;
    }
    return 0;
}

int CCommLink::Read(uint8_t* dest, uint32_t maxCount, uint32_t* read) {
    if (m_nKind == LINK_FTDI) {
        uint32_t waiting = 0;
        FT_STATUS status = FT_GetQueueStatus(m_hFtdi, &waiting);
        if (status != FT_OK) {
            ShowDriverError(m_sink, kLineQueueStatus, status);
            return 0;
        }
        uint32_t got = 0;
        if (waiting > 0) {
            status = FT_Read(m_hFtdi, dest, std::min(waiting, maxCount), &got);
            if (status != FT_OK) {
                ShowDriverError(m_sink, kLineRead, status);
                return 0;
            }
        }
        *read = got;
        return 1;
    }
    if (m_nKind == LINK_COM) {
        uint32_t taken = std::min(m_nRxCount, maxCount);
        uint8_t* buffer = m_pRxBuf.get();
        std::copy_n(buffer, taken, dest);
        // The rest moves to the front, oldest first (the areas may overlap).
        std::copy(buffer + taken, buffer + m_nRxCount, buffer);
        m_nRxCount -= taken;
        *read = taken;
        return 1;
    }
    return 0;
}

void CCommLink::PollReceive(uint32_t* available) {
    if (m_bLineLost) return;
    if (m_nKind == LINK_FTDI) {
        uint32_t waiting = 0;
        FT_STATUS status = FT_GetQueueStatus(m_hFtdi, &waiting);
        if (status != FT_OK) {
            // The layer's queue query fails only when the device is gone.
            ReportLineLost(Format("line %d: ドライバ呼び出しエラー(%u)", kLineQueueStatus, status));
            return;
        }
        *available = waiting;
    } else if (m_nKind == LINK_COM) {
        if (!ReceiveComByte()) {
            ReportLineLost(Format("line %d: 受信エラー(%d)", kLineRead, errno));
            return;
        }
        *available = m_nRxCount;
    }
}

uint32_t CCommLink::DiscardReceived() {
    uint8_t sink[256];
    uint32_t dropped = 0;
    if (m_nKind == LINK_FTDI) {
        uint32_t waiting = 0;
        while (FT_GetQueueStatus(m_hFtdi, &waiting) == FT_OK && waiting > 0) {
            uint32_t got = 0;
            if (FT_Read(m_hFtdi, sink, std::min<uint32_t>(waiting, sizeof sink), &got) != FT_OK || got == 0) break;
            dropped += got;
        }
    } else if (m_nKind == LINK_COM) {
        dropped = m_nRxCount;
        m_nRxCount = 0;
        ssize_t got;
        while ((got = m_hCom->Read(sink, sizeof sink)) > 0) dropped += static_cast<uint32_t>(got);
    }
    return dropped;
}

bool CCommLink::ReceiveComByte() {
    // A full buffer takes nothing more: the bytes wait in the port until
    // Read makes room.
    if (m_nRxCount >= RX_BUFFER_SIZE) return true;
    ssize_t got = m_hCom->Read(m_pRxBuf.get() + m_nRxCount, 1);
    if (got < 0) return false;
    m_nRxCount += static_cast<uint32_t>(got);
    // Nothing read: a quiet line, or one that has hung up (a hung-up tty
    // reads as end of file, never as an error).
    return got > 0 || !m_hCom->HungUp();
}

void CCommLink::ReportLineLost(const std::string& text) {
    m_bLineLost = true;
    ShowError(m_sink, text, MessageCode::LineLost);
}

int CCommLink::PollFd() const {
    if (m_nKind == LINK_FTDI) return ftd2xx::PollFd(m_hFtdi);
    if (m_nKind == LINK_COM) return m_hCom->Fd();
    return -1;
}
