/*
 * Words the reasons why a port or board could not be opened, and joins a reason to its message
 * with a blank line unless it is empty.
 */
#include "link/OpenFailure.h"

#include "platform/SystemError.h"

std::string CannotOpen(int err) {
    return "ポートを開けません(" + SystemErrorText(err) + "、エラー " + std::to_string(err) + ")。";
}

std::string UnresolvedPortReason(const std::string& portName) {
    return portName + ": このCOM番号に当たるシリアルポートがありません。";
}

std::string MissingDeviceReason(const std::string& device) {
    return device + ": デバイスが存在しません(取り外されましたか?)。";
}

std::string WithReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + "\n\n" + reason;
}
