/*
 * Finds USB serial ports by reading sysfs, without opening a tty. Enumeration walks every entry of
 * class/tty and keeps the FTDI ones; identification starts from a device node and searches the
 * same folder for the tty that leads to it. Both then resolve the tty's device link, climb to the
 * directory holding idVendor and read the USB attributes there. No state is kept between calls,
 * and an attribute that cannot be read comes out empty.
 */
#include "platform/UsbSerialEnumeration.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/FileText.h"
#include "platform/NaturalOrder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFtdiDriver = "ftdi_sio";
constexpr const char* kFtdiVendorId = "0403";

// sysfs hands out at most one page per attribute.
constexpr size_t kAttributeBytes = 4096;

// A sysfs attribute holds one value and a line feed.
std::string ReadAttribute(const fs::path& file) {
    const std::string text = ReadFileText(file, kAttributeBytes).value_or("");
    // Without a line feed, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\n'));
}

// DEVNAME from the tty's uevent: the node's name under /dev ("ttyUSB0", "pts/5").
std::string DeviceName(const fs::path& ttyDir) {
    std::istringstream in(ReadFileText(ttyDir / "uevent", kAttributeBytes).value_or(""));
    const std::string key = "DEVNAME=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    // A uevent that is unreadable or lacks DEVNAME falls back to the folder's own name.
    return ttyDir.filename().string();
}

// Compares path text only, so both paths must already be canonical. Under /sys/devices,
// /sys/devices/a gives "a" and passes; /sys/class gives "../class" and fails, as does the root
// itself (".").
bool IsInside(const fs::path& p, const fs::path& root) {
    fs::path rel = p.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// The USB device above a port: the first directory upward that has idVendor.
// A port on a USB interface sits one level below it; interfaces have no idVendor.
std::optional<fs::path> UsbDeviceAbove(fs::path dir, const fs::path& devicesRoot) {
    std::error_code ec;
    // The root bounds the climb: a port without a USB device above it ends there with nothing.
    for (; IsInside(dir, devicesRoot); dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", ec)) return dir;
    }
    return std::nullopt;
}

// The driver link's target is named after the driver; without a link the name is empty and matches
// no driver.
std::string DriverName(const fs::path& deviceDir) {
    std::error_code ec;
    fs::path driver = fs::canonical(deviceDir / "driver", ec);
    return ec ? std::string{} : driver.filename().string();
}

}  // namespace

namespace {

std::string ByIdName(const fs::path& device, const fs::path& devRoot) {
    std::error_code ec;
    fs::directory_iterator it(devRoot / "serial" / "by-id", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A separate error code, so that one broken link does not end the loop; its empty path
        // cannot equal the device.
        std::error_code dangling;
        if (fs::canonical(it->path(), dangling) == device) return it->path().filename().string();
    }
    return {};
}

// The sysfs folder of the tty whose node is `device`.
std::optional<fs::path> TtyDirOf(const fs::path& device, const std::string& sysRoot, const std::string& devRoot) {
    std::error_code ec;
    fs::directory_iterator it(fs::path(sysRoot) / "class" / "tty", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code missing;
        // The node is resolved too, because `device` is canonical and a link would not compare
        // equal.
        if (fs::canonical(fs::path(devRoot) / DeviceName(it->path()), missing) == device) return it->path();
    }
    return std::nullopt;
}

}  // namespace

std::optional<SerialDeviceIdentity> IdentifySerialDevice(const std::string& path, const std::string& sysRoot,
                                                         const std::string& devRoot) {
    std::error_code ec;
    const fs::path device = fs::canonical(path, ec);
    if (ec) return std::nullopt;
    SerialDeviceIdentity identity{device.string(), ByIdName(device, devRoot), {}, {}, {}};

    const fs::path devicesRoot = fs::canonical(fs::path(sysRoot) / "devices", ec);
    const std::optional<fs::path> ttyDir = TtyDirOf(device, sysRoot, devRoot);
    // From here on a failed step still returns the node and its by-id name, with the USB fields
    // left empty.
    if (ec || !ttyDir) return identity;
    std::error_code noDevice;
    const fs::path portDir = fs::canonical(*ttyDir / "device", noDevice);
    if (noDevice) return identity;
    if (std::optional<fs::path> usbDevice = UsbDeviceAbove(portDir, devicesRoot)) {
        identity.usbId = ReadAttribute(*usbDevice / "idVendor") + ":" + ReadAttribute(*usbDevice / "idProduct");
        identity.product = ReadAttribute(*usbDevice / "product");
        identity.serialNumber = ReadAttribute(*usbDevice / "serial");
    }
    return identity;
}

std::vector<UsbSerialPort> EnumerateFtdiPorts(const std::string& sysRoot, const std::string& devRoot) {
    std::vector<UsbSerialPort> ports;
    std::error_code ec;
    const fs::path devicesRoot = fs::canonical(fs::path(sysRoot) / "devices", ec);
    if (ec) return ports;

    fs::directory_iterator it(fs::path(sysRoot) / "class" / "tty", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path ttyDir = it->path();
        // Virtual terminals and pseudo-terminals have no device behind them.
        std::error_code noDevice;
        fs::path portDir = fs::canonical(ttyDir / "device", noDevice);
        if (noDevice) continue;
        std::optional<fs::path> usbDevice = UsbDeviceAbove(portDir, devicesRoot);
        if (!usbDevice) continue;
        // Either sign is enough: a port is skipped only when its driver differs and its vendor
        // differs too.
        if (DriverName(portDir) != kFtdiDriver && ReadAttribute(*usbDevice / "idVendor") != kFtdiVendorId)
            continue;
        ports.push_back({ttyDir.filename().string(),
                         (fs::path(devRoot) / DeviceName(ttyDir)).string(),
                         ReadAttribute(*usbDevice / "serial"),
                         ReadAttribute(*usbDevice / "product")});
    }
    // Directory iteration has no defined order, so the promised one is made here.
    std::sort(ports.begin(), ports.end(), [](const UsbSerialPort& a, const UsbSerialPort& b) {
        return NaturalLess(a.ttyName, b.ttyName);
    });
    return ports;
}
