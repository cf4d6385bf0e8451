/*
 * Runs the build tree's CMake install step into a temporary prefix through the shell, then
 * inspects what landed there. Later checks read that tree, so a failed install ends the test at
 * once and prints the captured log. The installed command-line program is also started, not just
 * found.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/support/TempDir.h"

namespace {

// For the shell: spaces and `$` stay literal, but the text must hold no single quote, which would
// end the quoting.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool IsExecutable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

std::map<std::string, std::string> DesktopKeys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        // Splits at the first `=`, so a value may hold more of them; the group header has none and
        // is skipped.
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

}  // namespace

TEST(CliInstall, PutsTheProgramsTheDesktopEntryAndTheIconUnderThePrefix) {
    TempDir prefix;
    const std::string root = prefix.Path().string();
    const std::string install = Quoted(TAVRIN_CMAKE) + " --install " + Quoted(TAVRIN_BUILD_DIR) + " --prefix " +
                                Quoted(root) + " > " + Quoted(prefix.File("install.log"));
    ASSERT_EQ(std::system(install.c_str()), 0) << TempDir::Read(prefix.File("install.log"));

    EXPECT_TRUE(IsExecutable(root + "/bin/Tavrin"));
    ASSERT_TRUE(IsExecutable(root + "/bin/tavrin-cli"));
    const std::string version = Quoted(root + "/bin/tavrin-cli") + " --version > " + Quoted(prefix.File("version"));
    ASSERT_EQ(std::system(version.c_str()), 0);
    const std::string printed = TempDir::Read(prefix.File("version"));
    // Compares the first line only. Without a newline, npos + 1 wraps to 0 and the empty string
    // fails the check.
    EXPECT_EQ(printed.substr(0, printed.find('\n') + 1), "tavrin-cli 1.1.0.1\n");

    const std::string entry = TempDir::Read(root + "/share/applications/tavrin.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    // Not const: `[]` adds a missing key as empty text, which fails the checks below.
    auto keys = DesktopKeys(entry);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Tavrin");
    EXPECT_EQ(keys["Exec"], "Tavrin");
    EXPECT_EQ(keys["Icon"], "tavrin");
    EXPECT_EQ(keys["Categories"], "Development;Electronics;");
    EXPECT_FALSE(keys["Comment"].empty());
    EXPECT_NE(keys["Comment[ja]"].find("ファームウェア"), std::string::npos);

    // The icon is the window's own picture.
    EXPECT_EQ(TempDir::Read(root + "/share/pixmaps/tavrin.xpm"),
              TempDir::Read(std::string(TAVRIN_SOURCE_DIR) + "/res/icon128.xpm"));
}
