// The communication-device list: the boards found by the serial numbers of
// their FTDI chips, then the ports COM1 to COM255.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ComPortResolver.h"
#include "platform/MessageSink.h"
#include "platform/UsbSerialEnumeration.h"

// A board the list looks for: its FTDI chip's serial number, and the entry it
// gets when found (item > 0; the description FT_OpenEx opens it by).
struct KnownBoard {
    int item;
    std::string name;
    std::string serialNumber;
};

// One entry of the list: a board (item as its KnownBoard gives) or a COM port (item 0).
struct DeviceEntry {
    std::string text;
    int item;

    bool operator==(const DeviceEntry&) const = default;
};

// Which FTDI devices detection looks at: the window's list asks for devices
// 0, 1 and 2 (no more); a run on every board looks at them all.
enum class DeviceScan { FirstThree, Every };

// Asks the D2XX layer for the serial numbers of the devices `scan` names and
// lists, in the order of `boards`, each board model found exactly once. A model found
// more than once gets a warning through `sink` and no entry, since the boards
// of one model share their description and could not be told apart on open.
std::vector<DeviceEntry> BuildDeviceList(const std::vector<KnownBoard>& boards, MessageSink& sink,
                                         DeviceScan scan = DeviceScan::FirstThree);

// The COM entries that section "Ports" of the settings file maps to a device
// (COM3=/dev/serial/by-id/...), in number order; none on Windows, where the
// section has no effect.
std::vector<std::string> ConfiguredComPorts(const std::string& iniPath);

// What an entry of the list would open, found without opening anything: a
// COM entry as the link resolves it, a board as the D2XX layer finds it by
// description; and what is behind that path, as sysfs tells it.
struct EntryDevice {
    std::optional<std::string> path;               // nothing: the entry leads to no device
    std::optional<SerialDeviceIdentity> identity;  // nothing: the path leads to no node
};

// Looks in the trees the D2XX layer looks in (ftd2xx::SysRoot, DevRoot), so
// that tests see one fake machine.
class DeviceLocator {
public:
    // iniPath: the settings file whose section "Ports" maps COM entries.
    explicit DeviceLocator(const std::string& iniPath);
    EntryDevice Locate(const DeviceEntry& entry) const;

private:
    ComPortResolver m_resolver;
    std::vector<UsbSerialPort> m_boards;
};

// The path, and what is known about the device behind it, on one line:
// "/dev/serial/by-id/usb-X (/dev/ttyUSB0, USB 0403:6001, FT232R USB UART, S/N A123)".
// Empty when the entry leads to no device.
std::string DescribeEntryDevice(const EntryDevice& device);
