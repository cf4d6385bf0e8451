#include "platform/UsbSerialEnumeration.h"

#include <cwchar>

#include <windows.h>
#include <setupapi.h>
#include <devguid.h>

#include "platform/ComPortResolver.h"
#include "platform/WideText.h"

namespace {

// "USB\VID_0403&PID_6001&REV_0600" or "FTDIBUS\VID_0403+PID_6001+A5XK3RJTA\0000":
// the four hex digits after `tag`.
std::string HexAfter(const std::wstring& id, const wchar_t* tag) {
    const size_t at = id.find(tag);
    if (at == std::wstring::npos || at + std::wcslen(tag) + 4 > id.size()) return {};
    std::string digits = Utf8FromWide(id.substr(at + std::wcslen(tag), 4));
    for (char& c : digits) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return digits;
}

// The chip's serial number as the instance ID carries it: the last part of
// "USB\VID_0403&PID_6001\A5XK3RJT" (a part with '&' is made up by Windows for
// a device that has none), or the third field of an FTDI bus ID.
std::string SerialFromInstance(const std::wstring& instance) {
    if (instance.rfind(L"FTDIBUS\\", 0) == 0) {
        const size_t first = instance.find(L'+');
        const size_t second = first == std::wstring::npos ? first : instance.find(L'+', first + 1);
        if (second == std::wstring::npos) return {};
        const size_t end = instance.find_first_of(L"+\\", second + 1);
        return Utf8FromWide(instance.substr(second + 1, end == std::wstring::npos ? end : end - second - 1));
    }
    const size_t slash = instance.rfind(L'\\');
    if (instance.rfind(L"USB\\", 0) != 0 || slash == std::wstring::npos) return {};
    const std::wstring last = instance.substr(slash + 1);
    return last.find(L'&') == std::wstring::npos ? Utf8FromWide(last) : std::string();
}

std::wstring RegistryText(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t buffer[512] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, reinterpret_cast<BYTE*>(buffer),
                                           sizeof buffer - sizeof(wchar_t), nullptr))
        return {};
    return buffer;
}

// The port name ("COM3") the device's own registry key gives it.
std::wstring RegistryPortName(HDEVINFO set, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t name[64] = {};
    DWORD bytes = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const bool ok = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes) ==
                        ERROR_SUCCESS && type == REG_SZ;
    RegCloseKey(key);
    return ok ? name : L"";
}

// What the system's device list says about the port `portName`, if it lists it.
void FillFromDeviceList(const std::string& portName, SerialDeviceIdentity& identity) {
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        if (Utf8FromWide(RegistryPortName(set, device)) != portName) continue;
        identity.product = Utf8FromWide(RegistryText(set, device, SPDRP_FRIENDLYNAME));
        const std::wstring hardware = RegistryText(set, device, SPDRP_HARDWAREID);
        const std::string vendor = HexAfter(hardware, L"VID_");
        const std::string product = HexAfter(hardware, L"PID_");
        if (!vendor.empty() && !product.empty()) identity.usbId = vendor + ":" + product;
        wchar_t instance[512] = {};
        if (SetupDiGetDeviceInstanceIdW(set, &device, instance, 511, nullptr))
            identity.serialNumber = SerialFromInstance(instance);
        break;
    }
    SetupDiDestroyDeviceInfoList(set);
}

}  // namespace

// Boards with an FTDI chip are found through the chip maker's D2XX library
// on Windows (link/ftd2xx.h), not as serial ports.
std::vector<UsbSerialPort> EnumerateFtdiPorts(const std::string&, const std::string&) { return {}; }

std::optional<SerialDeviceIdentity> IdentifySerialDevice(const std::string& path, const std::string&,
                                                         const std::string&) {
    const std::string portName = ComPortResolver::PortNameOf(path);
    if (!ComPortResolver(std::string()).Present(portName)) return std::nullopt;
    SerialDeviceIdentity identity;
    identity.device = path;
    FillFromDeviceList(portName, identity);
    return identity;
}
