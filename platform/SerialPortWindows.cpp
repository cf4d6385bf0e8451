#include "platform/SerialPort.h"

#include <algorithm>
#include <utility>

#include <windows.h>

namespace {

HANDLE AsHandle(void* handle) { return static_cast<HANDLE>(handle); }

// Reads the port's settings, lets `change` edit them and applies them.
template <class Change>
bool UpdateState(void* handle, Change change) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(AsHandle(handle), &dcb)) return false;
    if (!change(dcb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return SetCommState(AsHandle(handle), &dcb) != 0;
}

// Modem lines do not exist on every port (Wine's ports over pseudo-terminals
// answer ERROR_NOT_SUPPORTED): such a port simply has nothing to set.
bool NotSupportedByDevice(DWORD err) { return err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION; }

// ReadIntervalTimeout MAXDWORD with the totals 0: a read returns at once
// with whatever has arrived, possibly nothing. No write time-out: a write
// returns when every byte is with the driver.
// No CTS/DSR output handshake and no XON/XOFF either way (flag mask 0x30C).
void ClearHandshake(DCB& dcb) {
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
}

bool SetReadAtOnce(void* handle) {
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
    return SetCommTimeouts(AsHandle(handle), &timeouts) != 0;
}

// Keeps the error code of a failed call across the clean-up after it.
class KeptError {
public:
    KeptError() : m_code(GetLastError()) {}
    ~KeptError() { SetLastError(m_code); }
    KeptError(const KeptError&) = delete;
    KeptError& operator=(const KeptError&) = delete;

private:
    DWORD m_code;
};

}  // namespace

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& path) {
    Close();
    // Share mode 0: no other handle to the port while this one is open; a
    // second program's open fails with ERROR_ACCESS_DENIED. No overlapped
    // I/O: reads return at once through the time-outs below.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    m_handle = handle;

    // 19200 8N1, binary, no CTS/DSR handshake and no XON/XOFF; every other
    // field (DTR and RTS control, error and null characters, the limits)
    // stays as the driver reported it.
    bool ok = UpdateState(m_handle, [](DCB& dcb) {
        dcb.BaudRate = CBR_19200;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        ClearHandshake(dcb);
        return true;
    });
    ok = ok && SetReadAtOnce(handle);
    // Bytes that came before the port was ours answer nothing of ours.
    ok = ok && PurgeComm(handle, PURGE_RXCLEAR);
    if (!ok) {
        KeptError kept;
        Close();
        return false;
    }
    return true;
}

bool SerialPort::Close() {
    m_waitedByte = -1;
    if (!m_handle) return true;
    HANDLE handle = AsHandle(std::exchange(m_handle, nullptr));
    return CloseHandle(handle) != 0;
}

bool SerialPort::IsOpen() const { return m_handle != nullptr; }

int SerialPort::Fd() const { return -1; }

long SerialPort::Read(uint8_t* dest, size_t maxCount) {
    if (m_waitedByte >= 0 && maxCount > 0) {
        dest[0] = static_cast<uint8_t>(std::exchange(m_waitedByte, -1));
        return 1;
    }
    DWORD got = 0;
    const DWORD asked = maxCount > MAXDWORD ? MAXDWORD : static_cast<DWORD>(maxCount);
    if (!ReadFile(AsHandle(m_handle), dest, asked, &got, nullptr)) return -1;
    return static_cast<long>(got);
}

bool SerialPort::WaitReadable(int timeoutMs) const {
    uint32_t waiting = 0;
    // A line that has gone fails the query for ever: its time is slept out.
    if (!BytesWaiting(&waiting)) {
        Sleep(static_cast<DWORD>(std::max(timeoutMs, 0)));
        return false;
    }
    if (waiting > 0) return true;
    if (timeoutMs <= 0) return false;
    // Without overlapped I/O there is no event to wait on, but a read of one
    // byte with a total time-out sleeps in the driver until the byte comes:
    // no polling, and the wait ends as the byte arrives. (Looking at the
    // queue once a millisecond instead cost several per cent of a core for
    // a silent board under Wine, and a millisecond per reply.)
    COMMTIMEOUTS waitForOne{0, 0, static_cast<DWORD>(timeoutMs), 0, 0};
    if (!SetCommTimeouts(AsHandle(m_handle), &waitForOne)) return false;
    uint8_t byte = 0;
    DWORD got = 0;
    if (ReadFile(AsHandle(m_handle), &byte, 1, &got, nullptr) && got == 1) m_waitedByte = byte;
    // Reads return at once again; a port that cannot be set back is gone.
    return SetReadAtOnce(m_handle) && m_waitedByte >= 0;
}

bool SerialPort::Write(const uint8_t* bytes, size_t count, size_t* written) {
    size_t total = 0;
    bool ok = true;
    while (total < count) {
        DWORD sent = 0;
        const DWORD chunk = count - total > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count - total);
        if (!WriteFile(AsHandle(m_handle), bytes + total, chunk, &sent, nullptr)) {
            ok = false;
            break;
        }
        total += sent;
        // No write time-out is set, so a write that sends nothing has failed.
        if (sent == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            ok = false;
            break;
        }
    }
    if (written) *written = total;
    return ok;
}

bool SerialPort::BytesWaiting(uint32_t* count) const {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(AsHandle(m_handle), &errors, &status)) return false;
    *count = status.cbInQue + (m_waitedByte >= 0 ? 1 : 0);
    return true;
}

bool SerialPort::HungUp() const {
    // A port whose device is gone (a USB adapter pulled out) fails every
    // call from then on; the queue query is the cheapest of them.
    DWORD errors = 0;
    COMSTAT status{};
    return !ClearCommError(AsHandle(m_handle), &errors, &status);
}

bool SerialPort::SetDtr() {
    if (EscapeCommFunction(AsHandle(m_handle), SETDTR)) return true;
    return NotSupportedByDevice(GetLastError());
}

// Windows' serial drivers hand bytes over as they come; an FTDI adapter's
// latency is its driver's setting, outside a program's reach.
bool SerialPort::SetLowLatency(bool) { return true; }

bool SerialPort::SetBaudRate(uint32_t baud) {
    return UpdateState(m_handle, [baud](DCB& dcb) {
        if (baud == 0) return false;
        dcb.BaudRate = baud;
        return true;
    });
}

bool SerialPort::SetFraming(int dataBits, int stopBits, Parity parity) {
    return UpdateState(m_handle, [&](DCB& dcb) {
        if (dataBits < 5 || dataBits > 8 || (stopBits != 1 && stopBits != 2)) return false;
        dcb.ByteSize = static_cast<BYTE>(dataBits);
        dcb.StopBits = stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
        dcb.Parity = parity == Parity::Odd ? ODDPARITY : parity == Parity::Even ? EVENPARITY : NOPARITY;
        dcb.fParity = parity != Parity::None;
        return true;
    });
}

bool SerialPort::DisableFlowControl() {
    return UpdateState(m_handle, [](DCB& dcb) {
        ClearHandshake(dcb);
        return true;
    });
}
