#include "platform/ComPortResolver.h"

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/FileText.h"
#include "platform/NaturalOrder.h"

namespace fs = std::filesystem;

namespace {

// ttyS0..ttyS31 exist whether or not a UART answers at their address. The
// answer is read from sysfs, never by opening the port: opening a real UART
// raises DTR and RTS, which resets many boards and disturbs a program that
// uses it. The serial core's `type` attribute is the UART type, 0
// (PORT_UNKNOWN) for an empty address; a driver without that attribute has
// a port only where it bound a device.
bool IsRealUart(const fs::path& sysRoot, const std::string& name) {
    const fs::path ttyDir = sysRoot / "class" / "tty" / name;
    // sysfs attributes report a size of one page.
    if (const std::optional<std::string> type = ReadFileText((ttyDir / "type").string(), 4096))
        return std::strtol(type->c_str(), nullptr, 10) != 0;
    std::error_code ec;
    return fs::exists(ttyDir / "device" / "driver", ec);
}

// The system's open ends a path at its first NUL, so "/dev/ttyUSB0<NUL>..."
// would open another device than the one written: such a text names none.
bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

ComPortResolver::ComPortResolver(const std::string& iniPath, std::string devRoot, std::string sysRoot)
    : m_settings(iniPath), m_strDevRoot(std::move(devRoot)), m_strSysRoot(std::move(sysRoot)) {}

std::vector<std::string> ComPortResolver::ListPorts() const {
    struct Family {
        const char* prefix;
        bool uart;  // keep only nodes with a real UART behind them
    };
    static constexpr Family kFamilies[] = {{"ttyUSB", false}, {"ttyACM", false}, {"ttyS", true}};

    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(m_strDevRoot, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) names.push_back(it->path().filename().string());

    std::vector<std::string> ports;
    for (const Family& family : kFamilies) {
        const std::string prefix = family.prefix;
        std::vector<std::string> members;
        for (const std::string& name : names) {
            if (name.rfind(prefix, 0) == 0 && IsDecimalDigits(name.substr(prefix.size()))) members.push_back(name);
        }
        std::sort(members.begin(), members.end(),
                  [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
        for (const std::string& name : members) {
            std::string path = (fs::path(m_strDevRoot) / name).string();
            if (!family.uart || IsRealUart(m_strSysRoot, name)) ports.push_back(path);
        }
    }
    return ports;
}

std::optional<std::string> ComPortResolver::Resolve(const std::string& portName) const {
    int n = PortNumber(portName);
    if (n == 0) {
        if (!portName.empty() && portName[0] == '/' && !HasNul(portName)) return portName;
        return std::nullopt;
    }
    std::string mapped = m_settings.GetString("Ports", portName, "");
    // A mapping that names no device is still the entry's mapping: the
    // numbered ports do not stand in for it.
    if (!mapped.empty()) return HasNul(mapped) ? std::nullopt : std::optional(mapped);
    std::vector<std::string> ports = ListPorts();
    if (static_cast<size_t>(n) > ports.size()) return std::nullopt;
    return ports[static_cast<size_t>(n) - 1];
}

std::vector<std::string> ComPortResolver::MappedPorts() const {
    std::vector<std::string> ports;
    for (int n = 1; n <= kLastPort; ++n) {
        const std::string name = "COM" + std::to_string(n);
        if (!m_settings.GetString("Ports", name, "").empty()) ports.push_back(name);
    }
    return ports;
}

// A name resolves to a device only while one is there.
std::optional<std::string> ComPortResolver::Present(const std::string& portName) const { return Resolve(portName); }
