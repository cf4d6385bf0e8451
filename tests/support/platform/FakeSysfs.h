// A sysfs tree in a temporary directory, laid out as the kernel lays out a
// USB serial adapter, as far as port enumeration reads it:
//
//   sys/devices/pci0000:00/0000:00:14.0/usb1/1-K/           idVendor, idProduct, serial, product
//   sys/devices/.../usb1/1-K/1-K:1.0/                        the USB interface (bInterfaceNumber)
//   sys/devices/.../1-K:1.0/ttyUSBn/                         usb-serial port; driver -> sys/bus/usb-serial/drivers/<driver>
//   sys/devices/.../1-K:1.0/ttyUSBn/tty/ttyUSBn/             uevent (DEVNAME=...), device -> ../../../ttyUSBn
//   sys/class/tty/ttyUSBn -> ../../devices/.../ttyUSBn/tty/ttyUSBn
//
// A CDC-ACM port hangs its tty directly below the interface (device -> the
// interface); a virtual terminal lives under sys/devices/virtual/tty and has
// no device link. All links are relative, as in the real tree.
#pragma once

#include <optional>
#include <string>

class FakeSysfs {
public:
    struct UsbPort {
        std::string tty{};             // "ttyUSB0"
        std::string devName{};         // DEVNAME in uevent: "ttyUSB0" or a pty's "pts/5"
        std::string driver = "ftdi_sio";
        std::string idVendor = "0403";
        std::optional<std::string> serial{};  // absent: no attribute
        std::optional<std::string> product{};
        bool acm = false;              // tty directly below the interface
    };

    // The tree is built below root/sys.
    explicit FakeSysfs(std::string root);

    std::string SysRoot() const { return m_root + "/sys"; }

    // Each port sits on a USB device of its own.
    void AddUsbPort(const UsbPort& port);
    void AddVirtualTty(const std::string& tty);
    // A built-in UART port of the serial core: `type` is its UART type
    // attribute (0: no UART at that address; absent: a driver without the
    // attribute), `bound` whether a driver serves its device.
    void AddBuiltInUart(const std::string& tty, std::optional<int> type, bool bound);

private:
    std::string m_root;
    int m_nextUsbDevice = 2;
};
