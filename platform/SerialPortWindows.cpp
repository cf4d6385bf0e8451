#include "platform/SerialPort.h"

#include <algorithm>
#include <utility>

#include <windows.h>

namespace {

HANDLE AsHandle(void* handle) { return static_cast<HANDLE>(handle); }

// The comm event a watch waits for: a byte has arrived.
constexpr DWORD kArrival = EV_RXCHAR;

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

// No CTS/DSR output handshake and no XON/XOFF either way (flag mask 0x30C).
void ClearHandshake(DCB& dcb) {
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
}

// No write time-out: a write returns when every byte is with the driver.
// Read asks only for bytes that have arrived (Wine's overlapped reads wait
// for a byte whatever the time-outs say), so the read time-outs matter to a
// read that watches for the next byte alone: with none, it waits until the
// byte comes. Else ReadIntervalTimeout MAXDWORD with the totals 0: a read
// returns at once with whatever has arrived, possibly nothing.
bool SetTimeouts(HANDLE port, bool watchByReading) {
    COMMTIMEOUTS timeouts{watchByReading ? 0 : MAXDWORD, 0, 0, 0, 0};
    return SetCommTimeouts(port, &timeouts) != 0;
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

// Bytes the driver has received and nobody has read yet.
bool QueueLength(HANDLE port, DWORD* count) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port, &errors, &status)) return false;
    *count = status.cbInQue;
    return true;
}

// An OVERLAPPED whose operation signals `event` as it ends. The event's low
// bit set keeps the end off any completion port (waits ignore the bit): Wine
// would otherwise ask its server to queue one at each read and write, a
// round trip each time.
OVERLAPPED Signalling(HANDLE event) {
    OVERLAPPED operation{};
    operation.hEvent = reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(event) | 1);
    return operation;
}

// Starts a read or write on `event` and waits for its end. Reads ask only
// for bytes that have arrived, so theirs comes at once; a write's when its
// bytes are with the driver.
template <class Start>
bool Transfer(HANDLE port, HANDLE event, Start start, DWORD* moved) {
    OVERLAPPED operation = Signalling(event);
    if (!start(&operation) && GetLastError() != ERROR_IO_PENDING) return false;
    return GetOverlappedResult(port, &operation, moved, TRUE) != 0;
}

}  // namespace

// The port's overlapped state: one event for reads and writes, which end
// before their call returns, and the watch for arriving bytes, an operation
// that stays pending between calls and signals `arrived` when it ends.
//
// A driver reports each arrival as a comm event (kArrival): the watch waits
// for one, without taking a byte. Wine's wait for comm events reads the modem
// lines on each pass and ends, cancelled and without an event, within
// milliseconds when they cannot be read (a pseudo-terminal has none). A port
// whose modem lines cannot be read is therefore watched by a read of one
// byte, which is then held for Read, ahead of the driver's queue.
struct SerialPort::Overlapped {
    HANDLE transfer = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    OVERLAPPED watch{};
    bool watching = false;  // the watch's operation has not been collected
    bool byReading = false;
    DWORD events = 0;       // what ended a comm-event wait (the queue says more)
    uint8_t ahead = 0;      // the byte a watching read took ...
    bool holding = false;   // ... and Read has not handed over yet

    Overlapped() = default;
    ~Overlapped() {
        if (transfer) CloseHandle(transfer);
        if (arrived) CloseHandle(arrived);
    }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;

    // Starts the watch unless it is pending; false when it cannot start.
    bool Arm(HANDLE port) {
        if (watching) return true;
        watch = Signalling(arrived);
        // A read resets the event as it starts, on Windows and Wine alike;
        // for a comm-event wait that is left to the driver, so it is done here.
        if (byReading) {
            watching = ReadFile(port, &ahead, 1, nullptr, &watch) || GetLastError() == ERROR_IO_PENDING;
        } else {
            ResetEvent(arrived);
            watching = WaitCommEvent(port, &events, &watch) || GetLastError() == ERROR_IO_PENDING;
        }
        return watching;
    }

    // Takes the watch's result if it has ended. Whatever ended a comm-event
    // wait (a byte, the line's loss, a cancel), the queue tells what there is.
    void Collect(HANDLE port) {
        if (watching && HasOverlappedIoCompleted(&watch)) Finish(port);
    }

    // Ends a pending watch, before a Read that must come first or the
    // port's handle goes: the operation writes into this object. A byte
    // the read took before its cancel is held all the same.
    void Stop(HANDLE port) {
        if (!watching) return;
        KeptError kept;
        if (byReading) {
            CancelIoEx(port, &watch);
            Finish(port);
            return;
        }
        // A comm-event wait ends, without an event, when the mask changes.
        SetCommMask(port, 0);
        Finish(port);
        SetCommMask(port, kArrival);
    }

private:
    // Takes the ended (or ending) operation's result.
    void Finish(HANDLE port) {
        DWORD got = 0;
        const bool ok = GetOverlappedResult(port, &watch, &got, TRUE) != 0;
        watching = false;
        if (byReading) holding = ok && got == 1;
    }
};

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& path) {
    Close();
    auto io = std::make_unique<Overlapped>();
    if (!io->transfer || !io->arrived) return false;
    // Share mode 0: no other handle to the port while this one is open; a
    // second program's open fails with ERROR_ACCESS_DENIED. Overlapped: the
    // watch for arriving bytes stays pending between calls.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    m_handle = handle;
    m_io = std::move(io);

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
    // How arrivals will be watched (see Overlapped).
    DWORD modemLines = 0;
    if (ok) m_io->byReading = !GetCommModemStatus(handle, &modemLines);
    ok = ok && SetTimeouts(handle, m_io->byReading);
    ok = ok && SetCommMask(handle, kArrival);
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
    if (!m_handle) return true;
    HANDLE handle = AsHandle(std::exchange(m_handle, nullptr));
    m_io->Stop(handle);
    m_io.reset();
    return CloseHandle(handle) != 0;
}

bool SerialPort::IsOpen() const { return m_handle != nullptr; }

int SerialPort::Fd() const { return -1; }

void* SerialPort::ReceiveEvent() const {
    if (!m_handle) return nullptr;
    uint32_t waiting = 0;
    // Bytes to hand over, or a line that has gone (its next read reports
    // it): the wait must not block. A watch that cannot start leaves the
    // event signalled too, for the next read to find out why.
    if (!BytesWaiting(&waiting) || waiting > 0 || !m_io->Arm(AsHandle(m_handle))) SetEvent(m_io->arrived);
    return m_io->arrived;
}

long SerialPort::Read(uint8_t* dest, size_t maxCount) {
    HANDLE port = AsHandle(m_handle);
    Overlapped& io = *m_io;
    DWORD queued = 0;
    // A watching read still pending when bytes have come is about to take
    // the oldest of them: it ends first, so the bytes stay in order.
    if (io.watching && io.byReading && QueueLength(port, &queued) && queued > 0)
        io.Stop(port);
    else
        io.Collect(port);
    size_t taken = 0;
    if (io.holding && maxCount > 0) {
        dest[taken++] = io.ahead;
        io.holding = false;
    }
    // A failure after the held byte is left for the next call, which meets
    // it again. A line that has gone fails the queue query with the code
    // every call on it now fails with.
    const long failed = taken > 0 ? static_cast<long>(taken) : -1;
    if (!QueueLength(port, &queued)) return failed;
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(maxCount - taken, queued));
    if (wanted == 0) return static_cast<long>(taken);
    DWORD got = 0;
    const auto read = [&](OVERLAPPED* operation) { return ReadFile(port, dest + taken, wanted, nullptr, operation); };
    if (!Transfer(port, io.transfer, read, &got)) return failed;
    return static_cast<long>(taken + got);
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
    // The watch ends the wait as a byte arrives, or as the line goes.
    WaitForSingleObject(AsHandle(ReceiveEvent()), static_cast<DWORD>(timeoutMs));
    return BytesWaiting(&waiting) && waiting > 0;
}

bool SerialPort::Write(const uint8_t* bytes, size_t count, size_t* written) {
    size_t total = 0;
    bool ok = true;
    while (total < count) {
        DWORD sent = 0;
        const DWORD chunk = count - total > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count - total);
        const auto write = [&](OVERLAPPED* operation) {
            return WriteFile(AsHandle(m_handle), bytes + total, chunk, nullptr, operation);
        };
        if (!Transfer(AsHandle(m_handle), m_io->transfer, write, &sent)) {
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
    // A byte a watching read has taken counts as arrived; it has left the
    // driver's queue first.
    m_io->Collect(AsHandle(m_handle));
    DWORD queued = 0;
    if (!QueueLength(AsHandle(m_handle), &queued)) return false;
    *count = queued + (m_io->holding ? 1 : 0);
    return true;
}

bool SerialPort::HungUp() const {
    // A port whose device is gone (a USB adapter pulled out) fails every
    // call from then on; the queue query is the cheapest of them.
    DWORD queued = 0;
    return !QueueLength(AsHandle(m_handle), &queued);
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
