#include "link/OpenFailure.h"

#include <windows.h>

#include "platform/ComPortResolver.h"

std::string OpenFailureReason(const std::string& device, int err) {
    const std::string named = device + ": ";
    switch (err) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // A COM port opens for one handle at a time: another program has it.
        return named + "別のプログラムがこのポートを使用しています。";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        // No port of that name: said of the entry, as on Linux.
        return UnresolvedPortReason(ComPortResolver::PortNameOf(device));
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE:
        return MissingDeviceReason(device);
    default:
        return named + CannotOpen(err);
    }
}

// Windows opens a COM port for one program at a time: no other program can
// hold it beside this one.
std::string OtherUsersReason(const std::string&) { return {}; }
