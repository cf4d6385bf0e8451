// The device list as the window fills it, with the device each entry would
// open and what sysfs tells about it.
#include "cli/Commands.h"
#include "link/ftd2xx.h"

bool RunDetect(CCliHost& host, CliOutput& output) {
    host.DetectDevices();
    // Without the chip maker's library (Windows without its driver package)
    // the list holds no board even with one attached.
    if (!ftd2xx::LibraryPresent())
        output.Note("boards are found by serial number only with the FTDI D2XX driver installed (ftd2xx.dll); "
                    "the COM entries work without it");
    const DeviceLocator locator(host.m_strIniPath);
    int index = 0;
    for (const DeviceEntry& entry : host.DeviceList()) output.Entry(index++, entry, locator.Locate(entry));
    return true;
}
