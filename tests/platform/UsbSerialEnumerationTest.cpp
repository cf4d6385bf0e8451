/*
 * Builds small sysfs trees with FakeSysfs in a temporary directory and checks which ttys
 * EnumerateFtdiPorts lists from them. The function takes the sysfs root and the device root as
 * arguments, so no real adapter is needed. A port counts if its vendor or its driver matches, and
 * the result is sorted by tty name.
 */
#include "platform/UsbSerialEnumeration.h"

#include <gtest/gtest.h>

#include "tests/support/platform/FakeSysfs.h"
#include "tests/support/TempDir.h"

// Readable failure output.
void PrintTo(const UsbSerialPort& p, std::ostream* out) {
    *out << "{" << p.ttyName << ", " << p.devicePath << ", " << p.serialNumber << ", " << p.description << "}";
}

namespace {

TEST(UsbSerialEnumeration, ListsFtdiPortsInNaturalOrderWithTheirUsbStrings) {
    TempDir dir;
    FakeSysfs sys(dir.Path().string());
    // Added first but expected last, because 10 sorts after 6 by value. Its node name differs from
    // its tty name, which shows that the device path is built from the former.
    sys.AddUsbPort({.tty = "ttyUSB10", .devName = "pts/7", .serial = "ZQKV0088", .product = "ZQ-KV mega88"});
    sys.AddUsbPort({.tty = "ttyUSB2", .devName = "ttyUSB2", .serial = "A9XK3", .product = "FT232R USB UART"});
    // Another maker's adapter.
    sys.AddUsbPort({.tty = "ttyUSB3", .devName = "ttyUSB3", .driver = "cp210x", .idVendor = "10c4",
                    .serial = "0001", .product = "CP2102"});
    // Known by its vendor only, by its driver only.
    sys.AddUsbPort({.tty = "ttyUSB4", .devName = "ttyUSB4", .driver = "usbserial_generic",
                    .serial = "V1", .product = "By vendor"});
    sys.AddUsbPort({.tty = "ttyUSB5", .devName = "ttyUSB5", .idVendor = "abcd", .serial = "D1",
                    .product = "By driver"});
    // A chip without serial number or product string.
    sys.AddUsbPort({.tty = "ttyUSB6", .devName = "ttyUSB6"});
    sys.AddUsbPort({.tty = "ttyACM0", .devName = "ttyACM0", .driver = "cdc_acm", .idVendor = "2341",
                    .serial = "ACM1", .product = "Modem", .acm = true});
    sys.AddVirtualTty("tty0");

    // ttyUSB3, ttyACM0 and tty0 are left out; missing USB strings come back empty and do not drop
    // the port.
    const std::vector<UsbSerialPort> expected = {
        {"ttyUSB2", "/dev/ttyUSB2", "A9XK3", "FT232R USB UART"},
        {"ttyUSB4", "/dev/ttyUSB4", "V1", "By vendor"},
        {"ttyUSB5", "/dev/ttyUSB5", "D1", "By driver"},
        {"ttyUSB6", "/dev/ttyUSB6", "", ""},
        {"ttyUSB10", "/dev/pts/7", "ZQKV0088", "ZQ-KV mega88"},
    };
    EXPECT_EQ(EnumerateFtdiPorts(sys.SysRoot(), "/dev"), expected);
}

TEST(UsbSerialEnumeration, DeviceNodesLieBelowTheDevRoot) {
    TempDir dir;
    FakeSysfs sys(dir.Path().string());
    sys.AddUsbPort({.tty = "ttyUSB0", .devName = "ttyUSB0", .serial = "S", .product = "P"});
    auto ports = EnumerateFtdiPorts(sys.SysRoot(), dir.File("dev"));
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].devicePath, dir.File("dev/ttyUSB0"));
}

TEST(UsbSerialEnumeration, AMissingTreeHasNoPorts) {
    TempDir dir;
    // A root that does not exist gives an empty list, just like a tree with nothing but a virtual
    // tty.
    EXPECT_TRUE(EnumerateFtdiPorts(dir.File("nothing"), "/dev").empty());
    FakeSysfs sys(dir.Path().string());
    sys.AddVirtualTty("tty1");
    EXPECT_TRUE(EnumerateFtdiPorts(sys.SysRoot(), "/dev").empty());
}

}  // namespace
