#include "link/OpenFailure.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/PortHolder.h"

namespace {

// "(cat、プロセスID 4242)"; several programs one after the other.
std::string Naming(const std::vector<PortHolder>& holders) {
    std::string text;
    for (const PortHolder& holder : holders) {
        text += text.empty() ? "(" : " / ";
        text += holder.name + "、プロセスID " + std::to_string(holder.pid);
    }
    return text.empty() ? text : text + ")";
}

}  // namespace

std::string OpenFailureReason(const std::string& device, int err) {
    const std::string prefix = device + ": ";
    switch (err) {
    case EACCES:
    case EPERM:
        // Serial devices belong to group dialout; group membership is read at login.
        return prefix + "このポートを使用する権限がありません。dialout グループに参加し、ログインし直してください。";
    case EBUSY: {
        std::vector<PortHolder> holders;
        if (auto holder = FindPortHolder(device)) holders.push_back(std::move(*holder));
        return prefix + "別のプログラムがこのポートを使用しています" + Naming(holders) + "。";
    }
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return MissingDeviceReason(device);
    default:
        return prefix + CannotOpen(err);
    }
}

std::string OtherUsersReason(const std::string& device) {
    const std::vector<PortHolder> users = FindPortUsers(device);
    if (users.empty()) return "";
    // A program that reads the port without a lock (a serial monitor left
    // open, cat) takes bytes before this one sees them.
    return device + ": 別のプログラムもこのポートを開いています" + Naming(users) +
           "。ボードの応答はそちらに読まれた可能性があります。そのプログラムを閉じてください。";
}
