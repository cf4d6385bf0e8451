// Turns the port names of the device list ("COM1" .. "COM255") into serial
// device paths.
//
// Windows: "COMn" is the system's own port of that name, "\\.\COMn" (the
// form that reaches ports above COM9 too); section "Ports" has no effect.
// Present ports are those the system lists under
// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM. A name that begins with "\\.\" is
// already a path.
//
// Linux: a name is looked up first in the settings file, section
// "Ports" (COM3=/dev/serial/by-id/...), then taken as the n-th port of the
// serial ports present when it is resolved: USB serial ports first (ttyUSB*,
// then ttyACM*, each by number), then the built-in UARTs (ttyS*) that have a
// real UART behind them, as sysfs tells (no port is opened to find out). A
// name that begins with "/" is already a path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/IniFile.h"

class ComPortResolver {
public:
    // iniPath: the settings file (empty: none), read here once for every
    // name resolved later. devRoot: where the device nodes are listed, "/dev"
    // except in tests; sysRoot: the sysfs tree that tells real UARTs, "/sys"
    // except in tests.
    explicit ComPortResolver(const std::string& iniPath, std::string devRoot = "/dev", std::string sysRoot = "/sys");

    // The device path, or nothing when the name is neither "COMn" with n in
    // 1..255 nor a path, or when no port has that number, or when the path
    // or the entry's [Ports] value holds a NUL (it names no device: it is
    // never cut there, and the numbered ports do not stand in for it).
    std::optional<std::string> Resolve(const std::string& portName) const;

    // The device path as Resolve gives it, but only while such a port is
    // present; nothing for a port that opening would not find.
    std::optional<std::string> Present(const std::string& portName) const;

    // The numbered ports as full paths, COM1 first (Windows: the ports
    // present, in number order).
    std::vector<std::string> ListPorts() const;

    // The entries that section "Ports" maps, COM1 first (Windows: none).
    std::vector<std::string> MappedPorts() const;

    // Windows: the port a device path names ("\\\\.\\COM3" gives "COM3");
    // any other text as it is.
    static std::string PortNameOf(const std::string& path);

    // n of "COMn" (1..255, plain decimal), 0 for any other name.
    static int PortNumber(const std::string& portName);
    static bool IsDecimalDigits(const std::string& text);
    static constexpr int kLastPort = 255;

private:
    ini::Profile m_settings;
    std::string m_strDevRoot;
    std::string m_strSysRoot;
};
