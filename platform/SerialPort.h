// A serial device, raw bytes at 19200 8N1 without flow control once opened:
// reads that return at once with what has arrived, writes that block until
// every byte is handed to the driver. Linux drives it through termios (real
// UARTs, USB serial adapters and pseudo-terminals alike); Windows through the
// Win32 communications functions on "\\.\COMn", opened for overlapped I/O so
// that the arrival of bytes can be waited on beside window messages. Requests
// a device cannot honour (modem lines on a pseudo-terminal, low latency) are
// not failures.
//
// Every operation that fails returns false (or -1) and leaves the system's
// error code (LastSystemError) as the failing call set it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#ifndef _WIN32
#include <termios.h>
#endif

class SerialPort {
public:
    enum class Parity { None, Odd, Even };

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device for this process alone and sets it to raw 19200 8N1,
    // no flow control, the receiver on and modem status ignored; bytes that
    // arrived before are discarded. A port that another program holds fails:
    // on Linux with EBUSY (its lock, or the tty's exclusive mode, which binds
    // root here too), on Windows with ERROR_ACCESS_DENIED (ports open for
    // one handle at a time). On failure the port stays closed, with its
    // settings and the holder's exclusive mode as found.
    bool Open(const std::string& path);
    // Gives the device back with the terminal settings it had at Open (a
    // terminal named as the port must not stay raw at 19200 baud), releases
    // the exclusive use Open took and the descriptor, also when a step
    // reports an error.
    bool Close();
    bool IsOpen() const;
    // The descriptor, for an event loop that wants to wake when data
    // arrives; -1 where the system has none to offer (Windows).
    int Fd() const;
    // Windows' counterpart of Fd: an event (a HANDLE) for a wait that also
    // wakes on other things (MsgWaitForMultipleObjects), signalled while
    // received bytes wait to be read, and when the line has gone (the next
    // Read then fails). Each call brings it up to date, so it is asked
    // again before every wait. Null while closed, and on Linux.
    void* ReceiveEvent() const;

    // Up to maxCount bytes that have already arrived; 0 when none. Never
    // waits, not even behind another program's read of the same tty.
    long Read(uint8_t* dest, size_t maxCount);
    // Waits at most timeoutMs for a byte to arrive; true when one is there.
    // Also returns (false) when the line hangs up.
    bool WaitReadable(int timeoutMs) const;
    // Writes all bytes, waiting as long as the line needs. *written (may be
    // null) receives the bytes sent, also when the write fails part-way.
    bool Write(const uint8_t* bytes, size_t count, size_t* written);
    // Bytes received and not read yet.
    bool BytesWaiting(uint32_t* count) const;
    // The line is gone (adapter unplugged, the other end of a pseudo-terminal
    // closed): true with the system error set to the code every transfer now
    // fails with.
    bool HungUp() const;

    // Raises DTR.
    bool SetDtr();
    // With `on`, the driver hands received bytes over at once instead of
    // gathering them (1 ms instead of 16 ms on a USB serial adapter).
    bool SetLowLatency(bool on);
    // Standard rates only (50 .. 4000000 on Linux); any other rate fails
    // (EINVAL, ERROR_INVALID_PARAMETER).
    bool SetBaudRate(uint32_t baud);
    // dataBits 5..8, stopBits 1 or 2; anything else fails like a bad rate.
    bool SetFraming(int dataBits, int stopBits, Parity parity);
    // No RTS/CTS and no XON/XOFF.
    bool DisableFlowControl();

private:
#ifdef _WIN32
    void* m_handle = nullptr;  // the port's HANDLE; null while closed
    // The events of the overlapped operations and the watch for arriving
    // bytes (SerialPortWindows.cpp); there while the port is open.
    struct Overlapped;
    std::unique_ptr<Overlapped> m_io;
#else
    int m_fd = -1;
    // The device's settings before Open changed them.
    termios m_found{};
#endif
};
