// Linux: FTDI USB-serial ports as the kernel's serial driver presents them: each port
// is a tty under <sys>/class/tty whose device is served by the ftdi_sio driver
// (or sits on a USB device of vendor 0403); the USB device above it holds the
// chip's serial number and product string. Both roots are parameters so that
// tests can read a fake tree whose ports are pseudo-terminals.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct UsbSerialPort {
    std::string ttyName;       // "ttyUSB0"
    std::string devicePath;    // device root + DEVNAME of the tty: "/dev/ttyUSB0"
    std::string serialNumber;  // USB iSerialNumber; empty when the chip has none
    std::string description;   // USB iProduct; empty when the chip has none

    bool operator==(const UsbSerialPort&) const = default;
};

// The FTDI ports found, in natural order of their tty names (ttyUSB2 before
// ttyUSB10). An unreadable tree gives an empty list.
std::vector<UsbSerialPort> EnumerateFtdiPorts(const std::string& sysRoot = "/sys",
                                              const std::string& devRoot = "/dev");

// What a serial device path leads to, for a person choosing among ports.
struct SerialDeviceIdentity {
    std::string device;        // the device node after links: "/dev/ttyUSB0"
    std::string byId;          // its name under <dev>/serial/by-id (udev's stable name); empty: none
    std::string usbId;         // "vendor:product" of the USB device above the tty; empty: not USB
    std::string product;       // USB iProduct; empty when none
    std::string serialNumber;  // USB iSerialNumber; empty when none
};

// Nothing when `path` leads to no existing node. Reads sysfs and the by-id
// links only; the port is not opened. Windows: the port "\\.\COMn" as the
// system's device list describes it (friendly name as the product, VID:PID,
// the serial number from the instance ID), nothing when the system lists no
// such port. There the boards' FTDI ports are found through the D2XX library
// instead, and EnumerateFtdiPorts finds none.
std::optional<SerialDeviceIdentity> IdentifySerialDevice(const std::string& path,
                                                         const std::string& sysRoot = "/sys",
                                                         const std::string& devRoot = "/dev");
