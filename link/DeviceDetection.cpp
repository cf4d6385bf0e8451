#include "link/DeviceDetection.h"

#include <algorithm>
#include <cstdint>

#include "link/ftd2xx.h"
#include "programming/DeviceTable.h"

namespace {

constexpr uintptr_t kDevicesAsked = 3;
constexpr int kLastComPort = 255;

std::vector<std::string> ListSerialNumbers() {
    std::vector<std::string> serials;
    for (uintptr_t index = 0; index < kDevicesAsked; ++index) {
        char buffer[64] = {};
        if (FT_ListDevices(reinterpret_cast<void*>(index), buffer, FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER) !=
            FT_OK)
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

std::vector<DeviceEntry> BuildDeviceList(MessageSink& sink) {
    const std::vector<std::string> serials = ListSerialNumbers();
    std::vector<DeviceEntry> entries;
    for (int row = 1; row < DEVICE_COUNT; ++row) {
        auto found = std::count(serials.begin(), serials.end(), DeviceSerialNumber[row]);
        if (found == 1)
            entries.push_back({DeviceTable[row].name, row});
        else if (found > 1)
            sink.ShowMessage(DuplicateBoardsWarning(DeviceTable[row].name), MessageIcon::Warning);
    }
    for (int n = 1; n <= kLastComPort; ++n) entries.push_back({"COM" + std::to_string(n), 0});
    return entries;
}
