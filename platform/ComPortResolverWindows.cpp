/*
 * Turns names into device paths by their text alone and asks the registry only which ports are
 * present. Resolve therefore gives a path for "COM200" even where no such port exists, while
 * Present takes that path and checks its number against SERIALCOMM. ListPorts uses the same list,
 * which is read afresh on each call, so a port plugged in later shows up.
 */
#include "platform/ComPortResolver.h"

#include <algorithm>
#include <utility>

#include <windows.h>

#include "platform/WideText.h"

namespace {

const std::string kDevicePrefix = "\\\\.\\";

// The numbers of the COM ports the system lists now: every serial port
// driver enters its ports under SERIALCOMM (value data "COM3"), and Wine
// lists the ports its settings map there too.
std::vector<int> PresentPortNumbers() {
    std::vector<int> numbers;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return numbers;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t data[64] = {};
        // One wchar_t of the zeroed buffer is held back, since registry strings may be stored
        // without a terminator: 126 of 128 bytes are offered.
        DWORD dataBytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                             reinterpret_cast<BYTE*>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // A value too long for the buffers or of another type is passed over.
        if (status != ERROR_SUCCESS || type != REG_SZ) continue;
        const int n = ComPortResolver::PortNumber(Utf8FromWide(data));
        if (n > 0) numbers.push_back(n);
    }
    RegCloseKey(key);
    // std::unique drops only neighbouring duplicates, so the sort must come first.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::string DevicePath(int n) { return kDevicePrefix + "COM" + std::to_string(n); }

}  // namespace

ComPortResolver::ComPortResolver(const std::string& iniPath, std::string devRoot, std::string sysRoot)
    : m_settings(iniPath), m_strDevRoot(std::move(devRoot)), m_strSysRoot(std::move(sysRoot)) {}

std::optional<std::string> ComPortResolver::Resolve(const std::string& portName) const {
    if (portName.find('\0') != std::string::npos) return std::nullopt;
    if (const int n = PortNumber(portName)) return DevicePath(n);
    // The bare prefix names no device, so something must follow it.
    if (portName.rfind(kDevicePrefix, 0) == 0 && portName.size() > kDevicePrefix.size()) return portName;
    return std::nullopt;
}

std::optional<std::string> ComPortResolver::Present(const std::string& portName) const {
    std::optional<std::string> path = Resolve(portName);
    if (!path) return path;
    // Both spellings meet here: "COM3" and "\\.\COM3" give 3. Any other device path gives 0, which
    // the list never holds.
    const int n = PortNumber(PortNameOf(*path));
    const std::vector<int> present = PresentPortNumbers();
    if (std::find(present.begin(), present.end(), n) == present.end()) return std::nullopt;
    return path;
}

// "Ports" maps COM entries to Linux devices; Windows has its own names.
std::vector<std::string> ComPortResolver::MappedPorts() const { return {}; }

std::string ComPortResolver::PortNameOf(const std::string& path) {
    return path.rfind(kDevicePrefix, 0) == 0 ? path.substr(kDevicePrefix.size()) : path;
}

std::vector<std::string> ComPortResolver::ListPorts() const {
    std::vector<std::string> ports;
    for (int n : PresentPortNumbers()) ports.push_back(DevicePath(n));
    return ports;
}
