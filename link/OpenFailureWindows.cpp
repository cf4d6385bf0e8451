#include "link/OpenFailure.h"

#include <windows.h>

std::string OpenFailureReason(const std::string& device, int err) {
    const std::string prefix = device + ": ";
    switch (err) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // A COM port opens for one handle at a time: another program has it.
        return prefix + "別のプログラムがこのポートを使用しています。";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE:
        return prefix + "デバイスが存在しません(取り外されましたか?)。";
    default:
        return prefix + CannotOpen(err);
    }
}

// Windows opens a COM port for one program at a time: no other program can
// hold it beside this one.
std::string OtherUsersReason(const std::string&) { return {}; }
