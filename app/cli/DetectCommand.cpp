// The device list as the window fills it, with the device each entry would
// open: COM entries as the link resolves them, boards as the D2XX layer finds
// them by description.
#include <algorithm>

#include "app/cli/Commands.h"
#include "platform/ComPortResolver.h"
#include "platform/UsbSerialEnumeration.h"

bool RunDetect(CCliHost& host, CliOutput& output) {
    host.DetectDevices();
    const ComPortResolver resolver(host.m_strIniPath);
    const std::vector<UsbSerialPort> boards = EnumerateFtdiPorts();
    int index = 0;
    for (const DeviceEntry& entry : host.DeviceList()) {
        std::optional<std::string> path;
        if (entry.item == 0) {
            path = resolver.Resolve(entry.text);
        } else {
            // The first port with that description is the one opened.
            const auto board = std::find_if(boards.begin(), boards.end(),
                                            [&](const UsbSerialPort& port) { return port.description == entry.text; });
            if (board != boards.end()) path = board->devicePath;
        }
        output.Entry(index++, entry, path);
    }
    return true;
}
