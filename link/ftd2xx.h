// The D2XX operations this tool uses. Every function returns FT_OK or one of
// the statuses below; a status means the same in every function.
//
// Windows: the chip maker's library, ftd2xx.dll, loaded at the first call;
// without it every call fails with FT_DEVICE_NOT_FOUND (LibraryPresent says
// which).
//
// Linux, on the kernel's FTDI serial driver: devices are the ftdi_sio ttys
// found in sysfs (UsbSerialEnumeration), listed and opened by their USB serial
// number or product string, and driven through termios (SerialPort). Devices
// are indexed in the natural order of their tty names (ttyUSB2 before
// ttyUSB10). One thread at a time.
#pragma once

#include <cstdint>
#include <string>

using FT_STATUS = uint32_t;
using FT_HANDLE = void*;

enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,     // not a handle that FT_OpenEx gave and FT_Close has not taken
    FT_DEVICE_NOT_FOUND = 2,   // no device at that index, serial number or description
    FT_DEVICE_NOT_OPENED = 3,  // the device exists but its tty could not be opened
    FT_IO_ERROR = 4,           // the driver refused a transfer or a setting
    FT_INVALID_PARAMETER = 6,  // an argument this layer does not support
    FT_OTHER_ERROR = 18,
};

// FT_ListDevices / FT_OpenEx flags
constexpr uint32_t FT_LIST_BY_INDEX = 0x40000000;
constexpr uint32_t FT_OPEN_BY_SERIAL_NUMBER = 1;
constexpr uint32_t FT_OPEN_BY_DESCRIPTION = 2;

// FT_SetFlowControl: no hardware or software handshake (the only mode offered).
constexpr uint16_t FT_FLOW_NONE = 0;

// FT_SetDataCharacteristics
constexpr uint8_t FT_BITS_7 = 7;
constexpr uint8_t FT_BITS_8 = 8;
constexpr uint8_t FT_STOP_BITS_1 = 0;
constexpr uint8_t FT_STOP_BITS_2 = 2;
constexpr uint8_t FT_PARITY_NONE = 0;
constexpr uint8_t FT_PARITY_ODD = 1;
constexpr uint8_t FT_PARITY_EVEN = 2;

// arg1: the device index cast to a pointer; arg2: a 64-byte buffer that
// receives the serial number (FT_OPEN_BY_SERIAL_NUMBER) or the description
// (FT_OPEN_BY_DESCRIPTION), NUL-terminated, cut to 63 characters;
// flags: FT_LIST_BY_INDEX | one of those two.
FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags);
// arg: NUL-terminated serial number or description, by flags; the first
// device that matches exactly is opened. *handle is written only on success.
FT_STATUS FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle);
// The kernel driver offers a 16 ms default and a 1 ms low-latency mode:
// below 16 ms the low-latency mode is used. 0 is not a latency.
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds);
FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flowControl, uint8_t xon, uint8_t xoff);
// Standard rates only.
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baudRate);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits,
                                    uint8_t parity);
FT_STATUS FT_SetDtr(FT_HANDLE handle);
// Blocks until every byte is with the driver; *written: the bytes sent.
FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written);
// Bytes received and not read yet; *rxBytes is written only on success.
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes);
// Reads what has arrived, at most count bytes; never waits for more (ask for
// at most what FT_GetQueueStatus reported).
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* read);
FT_STATUS FT_Close(FT_HANDLE handle);

namespace ftd2xx {
// False when the functions cannot be had (Windows without the driver
// package's ftd2xx.dll): no board can be found then, only COM ports.
bool LibraryPresent();
// The descriptor behind an open handle, for an event loop that wants to wake
// when data arrives; -1 for anything else.
int PollFd(FT_HANDLE handle);
// Sleeps until the device has received a byte or timeoutMs has passed.
void WaitReceive(FT_HANDLE handle, int timeoutMs);
// The tty behind an open handle ("/dev/ttyUSB0"); empty for anything else.
std::string DevicePath(FT_HANDLE handle);

// Why the last FT_OpenEx could not open the device it found: the tty's path
// and the errno of the open (FT_DEVICE_NOT_OPENED). An empty path after any
// other outcome.
struct OpenFailure {
    std::string path;
    int error = 0;
};
const OpenFailure& LastOpenFailure();

// Where devices are looked for: "/sys" and "/dev" unless a test pointed the
// layer at a tree of its own.
const std::string& SysRoot();
const std::string& DevRoot();
}  // namespace ftd2xx
