#include "programming/SettingsFile.h"

#include <filesystem>
#include <system_error>

std::string SettingsFilePath() {
    constexpr const char* kName = "Kelvane.ini";
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return kName;
    // UTF-8 on both systems: on Windows string() would give the ANSI code
    // page, and a working folder named outside it would become another path.
    const std::u8string path = (folder / kName).u8string();
    return std::string(reinterpret_cast<const char*>(path.data()), path.size());
}
