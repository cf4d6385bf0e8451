/*
 * Matches the serial numbers the D2XX layer reports against the known boards to build the device
 * list, and separately finds and describes the device behind one entry. BuildDeviceList puts the
 * boards first and then the whole range of COM numbers, without checking that such ports exist.
 * DeviceLocator enumerates the boards once, on construction, so Locate does not notice a board
 * plugged in later.
 */
#include "link/DeviceDetection.h"

#include <algorithm>
#include <cstdint>

#include "link/ftd2xx.h"

namespace {

constexpr uintptr_t kDevicesAsked = 3;
// A layer that fails every index still ends the scan of every device.
constexpr uintptr_t kDevicesAtMost = 256;

std::vector<std::string> ListSerialNumbers(DeviceScan scan) {
    std::vector<std::string> serials;
    const uintptr_t asked = scan == DeviceScan::Every ? kDevicesAtMost : kDevicesAsked;
    for (uintptr_t index = 0; index < asked; ++index) {
        char buffer[64] = {};
        // With FT_LIST_BY_INDEX the first argument carries the index itself in the pointer's
        // value, not an address.
        const FT_STATUS listed =
            FT_ListDevices(reinterpret_cast<void*>(index), buffer, FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER);
        // Past the last device the layer finds none.
        if (listed == FT_DEVICE_NOT_FOUND && scan == DeviceScan::Every) break;
        // A failing index is skipped rather than ending the scan: if device 1 fails, devices 0 and
        // 2 are still listed.
        if (listed != FT_OK)
            continue;
        buffer[sizeof buffer - 1] = '\0';
        serials.emplace_back(buffer);
    }
    return serials;
}

std::string DuplicateBoardsWarning(const std::string& name) {
    return "複数台の " + name +
           " が検出されました。正常にアクセスできない可能性があります。\r\n\r\n"
           "一度すべてを切り離した後、必要な一台のみを接続してください。";
}

}  // namespace

std::vector<DeviceEntry> BuildDeviceList(const std::vector<KnownBoard>& boards, MessageSink& sink,
                                         DeviceScan scan) {
    const std::vector<std::string> serials = ListSerialNumbers(scan);
    std::vector<DeviceEntry> entries;
    for (const KnownBoard& board : boards) {
        // With serials A, A, B, the board for A gets the warning, the board for B gets an entry,
        // and a board with serial C is passed over silently.
        auto found = std::count(serials.begin(), serials.end(), board.serialNumber);
        if (found == 1)
            entries.push_back({board.name, board.item});
        else if (found > 1)
            sink.ShowMessage(DuplicateBoardsWarning(board.name), MessageIcon::Warning, {MessageCode::DuplicateBoard});
    }
    // Item 0 is what Locate later uses to tell a COM entry from a board.
    for (int n = 1; n <= ComPortResolver::kLastPort; ++n) entries.push_back({"COM" + std::to_string(n), 0});
    return entries;
}

std::vector<std::string> ConfiguredComPorts(const std::string& iniPath) {
    return ComPortResolver(iniPath).MappedPorts();
}

DeviceLocator::DeviceLocator(const std::string& iniPath)
    : m_resolver(iniPath, ftd2xx::DevRoot(), ftd2xx::SysRoot()),
      m_boards(EnumerateFtdiPorts(ftd2xx::SysRoot(), ftd2xx::DevRoot())) {}

EntryDevice DeviceLocator::Locate(const DeviceEntry& entry) const {
    EntryDevice device;
    if (entry.item == 0) {
        device.path = m_resolver.Present(entry.text);
    } else {
        // The first port with that description is the one FT_OpenEx opens.
        const auto board = std::find_if(m_boards.begin(), m_boards.end(),
                                        [&](const UsbSerialPort& port) { return port.description == entry.text; });
        if (board != m_boards.end()) device.path = board->devicePath;
    }
    if (device.path) device.identity = IdentifySerialDevice(*device.path, ftd2xx::SysRoot(), ftd2xx::DevRoot());
    return device;
}

std::string DescribeEntryDevice(const EntryDevice& device) {
    if (!device.path) return {};
    std::vector<std::string> parts;
    if (const auto& id = device.identity) {
        // A part is added only when it tells something new: the node is left out when the path
        // already is that node, and the by-id name when the path contains it.
        if (id->device != *device.path) parts.push_back(id->device);
        if (!id->byId.empty() && device.path->find(id->byId) == std::string::npos) parts.push_back(id->byId);
        if (!id->usbId.empty()) parts.push_back("USB " + id->usbId);
        if (!id->product.empty()) parts.push_back(id->product);
        if (!id->serialNumber.empty()) parts.push_back("S/N " + id->serialNumber);
    }
    std::string text = *device.path;
    // The first part opens the bracket and later ones follow a comma: "/dev/ttyUSB0" with "USB
    // 0403:6001" and "S/N A1" becomes "/dev/ttyUSB0 (USB 0403:6001, S/N A1)".
    for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? " (" : ", ") + parts[i];
    return parts.empty() ? text : text + ")";
}
