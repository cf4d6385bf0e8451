// What a write keeps of a file on Windows.
//
// <windows.h> comes first: platform/IniFile.h takes back the names that it
// makes macros.
#include <windows.h>

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempDir.h"

using namespace ini;

namespace {

// ReplaceFileW gives the new file the old one's attributes, and neither the
// temporary file nor the old file under its backup name stays.
TEST(IniFileWindowsWrite, KeepsTheFileAttributes) {
    TempDir dir;
    const std::string path = dir.Write("Kelvane.ini", "[S]\r\nK=1\r\n");
    const std::wstring wide = std::filesystem::path(path).wstring();
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", path));
    EXPECT_EQ(TempDir::Read(path), "[S]\r\nK=2\r\n");
    EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

}  // namespace
