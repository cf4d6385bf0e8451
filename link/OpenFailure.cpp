#include "link/OpenFailure.h"

#include <cerrno>
#include <cstring>

#include "platform/PortHolder.h"

std::string OpenFailureReason(const std::string& device, int err) {
    const std::string prefix = device + ": ";
    switch (err) {
    case EACCES:
    case EPERM:
        // Serial devices belong to group dialout; group membership is read at login.
        return prefix + "このポートを使用する権限がありません。dialout グループに参加し、ログインし直してください。";
    case EBUSY: {
        std::string text = prefix + "別のプログラムがこのポートを使用しています";
        if (const auto holder = FindPortHolder(device))
            text += "(" + holder->name + "、プロセスID " + std::to_string(holder->pid) + ")";
        return text + "。";
    }
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return prefix + "デバイスが存在しません(取り外されましたか?)。";
    default:
        return prefix + "ポートを開けません(" + std::strerror(err) + "、エラー " + std::to_string(err) + ")。";
    }
}

std::string UnresolvedPortReason(const std::string& portName) {
    return portName + ": このCOM番号に当たるシリアルポートがありません。";
}

std::string WithReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + "\n\n" + reason;
}
