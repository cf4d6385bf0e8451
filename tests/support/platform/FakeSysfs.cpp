/*
 * Builds the directories, attribute files and relative links through which a port search walks
 * from class/tty to a port's device, driver and USB attributes. The device directories hold the
 * data, and the class/tty entry added last links to them. A tty name can be added only once per
 * tree, since creating a link that already exists throws.
 */
#include "tests/support/platform/FakeSysfs.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

void WriteAttribute(const fs::path& file, const std::string& value) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << value << '\n';
}

// A link written relative to its own folder, as sysfs writes them.
void RelativeLink(const fs::path& target, const fs::path& link) {
    // From sys/class/tty, the target sys/devices/virtual/tty/tty1 becomes
    // ../../devices/virtual/tty/tty1.
    fs::create_directories(link.parent_path());
    fs::create_directory_symlink(target.lexically_relative(link.parent_path()), link);
}

}  // namespace

FakeSysfs::FakeSysfs(std::string root) : m_root(std::move(root)) {
    fs::create_directories(SysRoot() + "/class/tty");
    fs::create_directories(SysRoot() + "/devices/virtual/tty");
}

void FakeSysfs::AddUsbPort(const UsbPort& port) {
    const fs::path sys = SysRoot();
    // The counter starts at 2, so the first port gets device 1-2 and interface 1-2:1.0; ports with
    // equal serials still stay separate devices.
    const std::string usbName = "1-" + std::to_string(m_nextUsbDevice++);
    const fs::path usbDevice = sys / "devices/pci0000:00/0000:00:14.0/usb1" / usbName;
    WriteAttribute(usbDevice / "idVendor", port.idVendor);
    WriteAttribute(usbDevice / "idProduct", "6001");
    // Presence decides, not content: an empty serial still writes a file holding just a newline.
    if (port.serial) WriteAttribute(usbDevice / "serial", *port.serial);
    if (port.product) WriteAttribute(usbDevice / "product", *port.product);

    const fs::path interface = usbDevice / (usbName + ":1.0");
    WriteAttribute(interface / "bInterfaceNumber", "00");

    // usb-serial drivers put a port device between the interface and the tty;
    // cdc_acm does not.
    const fs::path portDevice = port.acm ? interface : interface / port.tty;
    const fs::path driver = sys / (port.acm ? "bus/usb/drivers" : "bus/usb-serial/drivers") / port.driver;
    fs::create_directories(driver);
    RelativeLink(driver, portDevice / "driver");

    const fs::path ttyDir = portDevice / "tty" / port.tty;
    // DEVNAME may differ from the directory name: ttyUSB0 can carry pts/5, which sends whoever
    // opens the port to a pty.
    WriteAttribute(ttyDir / "uevent", "MAJOR=188\nMINOR=0\nDEVNAME=" + port.devName);
    RelativeLink(portDevice, ttyDir / "device");
    RelativeLink(ttyDir, sys / "class/tty" / port.tty);
}

void FakeSysfs::AddVirtualTty(const std::string& tty) {
    const fs::path ttyDir = fs::path(SysRoot()) / "devices/virtual/tty" / tty;
    WriteAttribute(ttyDir / "uevent", "MAJOR=4\nMINOR=0\nDEVNAME=" + tty);
    RelativeLink(ttyDir, fs::path(SysRoot()) / "class/tty" / tty);
}

void FakeSysfs::AddBuiltInUart(const std::string& tty, std::optional<int> type, bool bound) {
    const fs::path sys = SysRoot();
    const fs::path portDevice = sys / "devices/platform/serial8250" / (tty + ".0");
    fs::create_directories(portDevice);
    // An unbound port keeps its device directory and device link and lacks only the driver link.
    if (bound) {
        fs::create_directories(sys / "bus/serial-base/drivers/port");
        RelativeLink(sys / "bus/serial-base/drivers/port", portDevice / "driver");
    }
    const fs::path ttyDir = portDevice / "tty" / tty;
    WriteAttribute(ttyDir / "uevent", "MAJOR=4\nMINOR=64\nDEVNAME=" + tty);
    // Tests whether a type was given, so type 0 is still written as "0".
    if (type) WriteAttribute(ttyDir / "type", std::to_string(*type));
    RelativeLink(portDevice, ttyDir / "device");
    RelativeLink(ttyDir, sys / "class/tty" / tty);
}
