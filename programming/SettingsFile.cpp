#include "programming/SettingsFile.h"

#include <filesystem>
#include <system_error>

std::string SettingsFilePath() {
    constexpr const char* kName = "Kelvane.ini";
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return kName;
    return (folder / kName).string();
}
