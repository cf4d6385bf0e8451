// The device list as the window fills it, with the device each entry would
// open and what sysfs tells about it.
#include "cli/Commands.h"

bool RunDetect(CCliHost& host, CliOutput& output) {
    host.DetectDevices();
    const DeviceLocator locator(host.m_strIniPath);
    int index = 0;
    for (const DeviceEntry& entry : host.DeviceList()) output.Entry(index++, entry, locator.Locate(entry));
    return true;
}
