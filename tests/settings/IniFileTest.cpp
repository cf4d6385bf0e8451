#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "tests/support/LineEnds.h"
#include "tests/support/TempDir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "tests/support/Bounded.h"
#endif

using namespace ini;

TEST(IniFile, NamesCompareWithoutCaseAndValuesAreTrimmed) {
    TempDir dir;
    const std::string path = dir.Write("a.ini", "[setting]\r\n  posleft =  -12 \r\nFlashFile= /a b/c.hex \r\n");
    EXPECT_EQ(GetPrivateProfileInt("Setting", "PosLeft", 5, path), -12);
    EXPECT_EQ(GetPrivateProfileString("SETTING", "flashfile", "", path), "/a b/c.hex");
    EXPECT_EQ(GetPrivateProfileInt("Setting", "Missing", 7, path), 7);
    EXPECT_EQ(GetPrivateProfileString("Other", "PosLeft", "dflt", path), "dflt");
}

TEST(IniFile, IntegerValuesReadTheirLeadingNumber) {
    TempDir dir;
    const std::string path = dir.Write("a.ini", "[S]\nA=42abc\nB=x\nC=+3\nD=\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "A", -1, path), 42);
    EXPECT_EQ(GetPrivateProfileInt("S", "B", -1, path), 0);
    EXPECT_EQ(GetPrivateProfileInt("S", "C", -1, path), 3);
    EXPECT_EQ(GetPrivateProfileInt("S", "D", -1, path), 0);
}

TEST(IniFile, MissingFileReadsDefaultsAndIsCreatedOnFirstWrite) {
    TempDir dir;
    const std::string path = dir.File("new.ini");
    EXPECT_EQ(GetPrivateProfileString("S", "K", "d", path), "d");
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "v", path));
    EXPECT_EQ(TempDir::Read(path), WithLineEnds("[S]\nK=v\n", kSystemLineEnds));
}

TEST(IniFile, WritingKeepsEveryOtherLineAsItStands) {
    TempDir dir;
    const std::string before =
        "; comment line\r\n[Ports]\r\nCOM1=/dev/ttyUSB0\r\n\r\n[Setting]\r\n; keep me\r\nposleft=1\r\n"
        "Odd line without equals\r\n\r\n[Tail]\r\nX=1\r\n";
    const std::string path = dir.Write("a.ini", before);
    ASSERT_TRUE(WritePrivateProfileString("Setting", "PosLeft", "99", path));
    ASSERT_TRUE(WritePrivateProfileString("Setting", "NewKey", "n", path));
    EXPECT_EQ(TempDir::Read(path),
              "; comment line\r\n[Ports]\r\nCOM1=/dev/ttyUSB0\r\n\r\n[Setting]\r\n; keep me\r\nPosLeft=99\r\n"
              "Odd line without equals\r\nNewKey=n\r\n\r\n[Tail]\r\nX=1\r\n");
}

TEST(IniFile, ValueWithLineBreakIsStoredEmpty) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "FlashFile", "/tmp/x.hex\n[S]\nPosLeft=5", path));
    EXPECT_EQ(TempDir::Read(path), WithLineEnds("[S]\nFlashFile=\n", kSystemLineEnds));
    EXPECT_EQ(GetPrivateProfileInt("S", "PosLeft", -1, path), -1);
}

// A NUL in a value is one more byte of it: a value cut there would name
// another path than the one written.
TEST(IniFile, ValueWithANulComesBackWhole) {
    TempDir dir;
    const std::string value = std::string("/dev/ttyUSB0") + '\0' + "junk";
    const std::string path = dir.Write("a.ini", "[Ports]\nCOM1=" + value + "\n[Setting]\nPosLeft=7\n");
    EXPECT_EQ(GetPrivateProfileString("Ports", "COM1", "", path), value);
    EXPECT_EQ(GetPrivateProfileInt("Setting", "PosLeft", -1, path), 7);
    ASSERT_TRUE(WritePrivateProfileString("Setting", "FlashFile", value, path));
    EXPECT_EQ(GetPrivateProfileString("Setting", "FlashFile", "", path), value);
}

TEST(IniFile, UnwritablePlaceFailsQuietly) {
    TempDir dir;
    const std::string notAFolder = dir.Write("file", "x");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", notAFolder + "/a.ini"));
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 3, notAFolder + "/a.ini"), 3);
}

namespace {

// Each line keeps its own line end; added lines take the file's first one,
// or the system's in a file that has none yet.
struct FormCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string after;
};

class WrittenForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(WrittenForm, KeepsTheLineEnds) {
    const auto& row = GetParam();
    TempDir dir;
    const std::string path = dir.Write("Kelvane.ini", row.before);
    ASSERT_TRUE(WritePrivateProfileString(row.section, row.key, "v", path));
    EXPECT_EQ(TempDir::Read(path), row.after);
}

const FormCase kForms[] = {
    {"CrLfFileAddsACrLfLine", "[S]\r\nA=1\r\n", "S", "B", "[S]\r\nA=1\r\nB=v\r\n"},
    {"CrLfFileReplacesInPlace", "[S]\r\nA=1\r\nB=2\r\n", "S", "A", "[S]\r\nA=v\r\nB=2\r\n"},
    {"OneCrLfLineInALfFileStaysAlone", "[S]\nA=1\r\nB=2\n", "S", "A", "[S]\nA=v\r\nB=2\n"},
    {"AddedLineTakesTheFirstLineEnd", "[S]\nA=1\r\n", "S", "B", "[S]\nA=1\r\nB=v\n"},
    {"LastLineWithoutLineEndGetsOne", "[S]\r\nA=1", "S", "B", "[S]\r\nA=1\r\nB=v\r\n"},
    {"NewSectionInACrLfFile", "[T]\r\nX=1\r\n", "S", "K", "[T]\r\nX=1\r\n\r\n[S]\r\nK=v\r\n"},
    {"NewSectionAfterABlankLastLine", "[T]\r\nX=1\r\n  ", "S", "K", "[T]\r\nX=1\r\n  \r\n[S]\r\nK=v\r\n"},
    {"EmptyFileTakesTheSystemLineEnd", "", "S", "K", WithLineEnds("[S]\nK=v\n", kSystemLineEnds)},
    {"OneLineWithoutEndTakesTheSystemLineEnd", "[S]", "S", "B", WithLineEnds("[S]\nB=v\n", kSystemLineEnds)},
    {"NewSectionAfterALineWithoutEnd", "; c", "S", "K", WithLineEnds("; c\n\n[S]\nK=v\n", kSystemLineEnds)},
};

INSTANTIATE_TEST_SUITE_P(Files, WrittenForm, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string kOldText = "[S]\nK=old\n";

std::set<std::string> Entries(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Every entry in the folder and below with its kind, permissions, time and
// bytes: what a refused write must leave as it was.
std::map<std::string, std::string> FolderState(const TempDir& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.Path())) {
        const fs::file_status status = entry.symlink_status();
        std::string& shown = state[entry.path().lexically_relative(dir.Path()).generic_string()];
        shown = std::to_string(static_cast<int>(status.type())) + " " +
                std::to_string(static_cast<unsigned>(status.permissions()));
        if (status.type() == fs::file_type::regular)
            shown += " " + std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
                     TempDir::Read(entry.path().string());
    }
    return state;
}

struct RefusedCase {
    const char* name;
    // Makes the settings file in `dir`; empty when the case cannot be set
    // up here (a file of another owner needs root).
    std::string (*make)(const TempDir& dir);
    // What the key reads as: the value when the file is readable, else the default.
    const char* reads;
};

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

// Nothing at the path, behind it or beside it changes.
TEST_P(RefusedFile, IsNotReplaced) {
    const auto& row = GetParam();
    TempDir dir;
    const std::string path = row.make(dir);
    const std::map<std::string, std::string> before = FolderState(dir);

    EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt", path), row.reads);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", path));
    EXPECT_EQ(FolderState(dir), before);
    // Windows deletes no read-only file: the scratch folder could not go.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ignored);
}

const RefusedCase kPortableRefused[] = {
    // chmod a-w on Linux, the read-only attribute on Windows.
    {"ReadOnlyFile",
     [](const TempDir& dir) {
         const std::string path = dir.Write("Kelvane.ini", kOldText);
         namespace fs = std::filesystem;
         fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         return path;
     },
     "old"},
    {"Folder",
     [](const TempDir& dir) {
         const std::string path = dir.File("Kelvane.ini");
         std::filesystem::create_directory(path);
         return path;
     },
     "dflt"},
    {"LargerThanOneMebibyte",
     [](const TempDir& dir) { return dir.Write("Kelvane.ini", kOldText + std::string(1 << 20, ';') + "\n"); },
     "dflt"},
#ifdef _WIN32
    // A device name opens the device in any folder.
    {"DeviceName", [](const TempDir& dir) { return dir.File("NUL"); }, "dflt"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(kPortableRefused),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(IniFileWrite, KeepsThePermissionBits) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0700}}) {
        TempDir dir;
        const std::string path = dir.Write("Kelvane.ini", "[S]\nK=1\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", path));
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
        EXPECT_EQ(TempDir::Read(path), "[S]\nK=2\n");
    }
}

TEST(IniFileWrite, NewFileTakesTheUsualModeLessTheUmask) {
    TempDir dir;
    const mode_t before = ::umask(027);
    const bool written = WritePrivateProfileString("S", "K", "v", dir.File("Kelvane.ini"));
    ::umask(before);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(dir.File("Kelvane.ini")), mode_t{0640});
}

TEST(IniFileWrite, SymbolicLinkStaysAndItsTargetIsUpdated) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "shared");
    const std::string target = dir.Write("shared/real.ini", "[S]\r\nK=1\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::string link = dir.File("Kelvane.ini");
    ASSERT_EQ(::symlink("shared/real.ini", link.c_str()), 0);

    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "shared/real.ini");
    EXPECT_EQ(TempDir::Read(target), "[S]\r\nK=2\r\n");
    EXPECT_EQ(ModeOf(target), mode_t{0600});
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"Kelvane.ini", "shared"})) << "no temporary file left";
}

// A name beside the settings file planted as a link to someone else's file:
// the write goes to a temporary file of its own and leaves the link alone.
TEST(IniFileWrite, PlantedLinkBesideTheFileIsNotFollowed) {
    TempDir dir;
    const std::string victim = dir.Write("victim", "precious\n");
    const std::string path = dir.Write("Kelvane.ini", "[S]\nK=1\n");
    for (const char* planted : {"Kelvane.ini.tmp", "Kelvane.ini~", "Kelvane.ini.new"})
        ASSERT_EQ(::symlink(victim.c_str(), dir.File(planted).c_str()), 0);

    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", path));
    EXPECT_EQ(TempDir::Read(path), "[S]\nK=2\n");
    EXPECT_EQ(TempDir::Read(victim), "precious\n");
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("Kelvane.ini.tmp")), victim);
    EXPECT_EQ(Entries(dir),
              (std::set<std::string>{"Kelvane.ini", "Kelvane.ini.tmp", "Kelvane.ini~", "Kelvane.ini.new", "victim"}));
}

// What a refused write must leave as it was: the entry itself and, through
// a link, what it leads to.
struct Snapshot {
    struct stat entry {};
    struct stat target {};
    bool hasTarget = false;
    std::string link;

    bool operator==(const Snapshot& other) const {
        const auto same = [](const struct stat& a, const struct stat& b) {
            return a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid && a.st_size == b.st_size &&
                   a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
        };
        return same(entry, other.entry) && hasTarget == other.hasTarget &&
               (!hasTarget || same(target, other.target)) && link == other.link;
    }
};

Snapshot Take(const std::string& path) {
    Snapshot shot;
    EXPECT_EQ(::lstat(path.c_str(), &shot.entry), 0) << path;
    shot.hasTarget = ::stat(path.c_str(), &shot.target) == 0;
    if (S_ISLNK(shot.entry.st_mode)) shot.link = std::filesystem::read_symlink(path);
    return shot;
}

class RefusedLinuxFile : public ::testing::TestWithParam<RefusedCase> {};

// Reading and writing return at once (no wait on a FIFO, no endless read of
// /dev/zero), and nothing at the path, behind it or beside it changes.
TEST_P(RefusedLinuxFile, IsNeitherReadEndlesslyNorReplaced) {
    const auto& row = GetParam();
    TempDir dir;
    const std::string path = row.make(dir);
    if (path.empty()) GTEST_SKIP() << "needs the right to give a file to another user";
    const Snapshot before = Take(path);
    const std::set<std::string> entries = Entries(dir);

    EXPECT_EQ(RunBounded([&] {
                  const std::string value = GetPrivateProfileString("S", "K", "dflt", path);
                  const bool written = WritePrivateProfileString("S", "K", "new", path);
                  if (value != row.reads || written) std::cerr << "read \"" << value << "\", written " << written;
                  return value == row.reads && !written;
              }),
              ChildEnd::Passed);
    EXPECT_TRUE(Take(path) == before);
    EXPECT_EQ(Entries(dir), entries);
}

const RefusedCase kRefused[] = {
    {"FileOfAnotherUser",
     [](const TempDir& dir) {
         const std::string path = dir.Write("Kelvane.ini", kOldText);
         ::chmod(path.c_str(), 0666);
         return ::chown(path.c_str(), 65534, 65534) == 0 ? path : std::string();
     },
     "old"},
    {"Fifo",
     [](const TempDir& dir) {
         const std::string path = dir.File("Kelvane.ini");
         ::mkfifo(path.c_str(), 0600);
         return path;
     },
     "dflt"},
    {"LinkToDevZero",
     [](const TempDir& dir) {
         const std::string path = dir.File("Kelvane.ini");
         ::symlink("/dev/zero", path.c_str());
         return path;
     },
     "dflt"},
    // In a shared folder another user's link could lead to a file of the
    // user's own (a shell's start-up file), which a save would replace.
    {"LinkOfAnotherUser",
     [](const TempDir& dir) {
         const std::string target = dir.Write("own.ini", kOldText);
         const std::string path = dir.File("Kelvane.ini");
         ::symlink("own.ini", path.c_str());
         return ::lchown(path.c_str(), 65534, 65534) == 0 ? path : std::string();
     },
     "old"},
    // The link could lead into another user's folder: no file is made there.
    {"DanglingLink",
     [](const TempDir& dir) {
         const std::string path = dir.File("Kelvane.ini");
         ::symlink(dir.File("elsewhere.ini").c_str(), path.c_str());
         return path;
     },
     "dflt"},
};

INSTANTIATE_TEST_SUITE_P(Files, RefusedLinuxFile, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

#endif  // _WIN32

// The size that reading accepts is never passed by a write: the file would
// read as no settings file from then on and never be written again. A write
// that would pass it is not made at all, however many keys it holds.
struct SizeCase {
    const char* name;
    size_t valueBytes;  // added to a file 16 bytes short of 1 MiB
    bool written;
};

class SizeLimit : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeLimit, NoWritePassesTheSizeThatReadingAccepts) {
    const auto& row = GetParam();
    constexpr size_t kLimit = 1 << 20;
    TempDir dir;
    const std::string head = "[S]\nA=1\nK=\n;";
    const std::string before = head + std::string(kLimit - 16 - head.size() - 1, ';') + "\n";
    ASSERT_EQ(before.size(), kLimit - 16);
    const std::string path = dir.Write("Kelvane.ini", before);

    // A=2 first: it alone would fit; the write is one and is not made in part.
    const std::string value(row.valueBytes, 'v');
    EXPECT_EQ(WritePrivateProfileStrings("S", {{"A", "2"}, {"K", value}}, path), row.written);
    const std::string after = TempDir::Read(path);
    if (row.written) {
        EXPECT_EQ(after.size(), before.size() + row.valueBytes);
        EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt", path), value);
        EXPECT_EQ(GetPrivateProfileInt("S", "A", -1, path), 2);
    } else {
        EXPECT_EQ(after, before);
        EXPECT_EQ(GetPrivateProfileInt("S", "A", -1, path), 1);
    }
    EXPECT_EQ(Entries(dir), std::set<std::string>{"Kelvane.ini"}) << "no temporary file left";
}

const SizeCase kSizes[] = {
    {"WellBelow", 1, true},
    {"ExactlyAtTheLimit", 16, true},
    {"OneBytePast", 17, false},
    {"FarPast", 1 << 20, false},
};

INSTANTIATE_TEST_SUITE_P(Files, SizeLimit, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// Several keys in one write come out as the same keys written one by one.
TEST(IniFileWrite, SeveralKeysReadAsTheSameKeysWrittenOneByOne) {
    const std::string before = "; c\r\n[T]\r\nX=1\r\n[S]\r\nB=old\r\n";
    const std::vector<KeyValueText> keys = {{"A", "1"}, {"B", "2"}, {"C", ""}, {"A", "3"}};
    TempDir dir;
    const std::string together = dir.Write("together.ini", before);
    const std::string single = dir.Write("single.ini", before);
    ASSERT_TRUE(WritePrivateProfileStrings("S", keys, together));
    for (const KeyValueText& key : keys) ASSERT_TRUE(WritePrivateProfileString("S", key.key, key.value, single));
    EXPECT_EQ(TempDir::Read(together), TempDir::Read(single));
    EXPECT_EQ(TempDir::Read(together), "; c\r\n[T]\r\nX=1\r\n[S]\r\nB=2\r\nA=3\r\nC=\r\n");
}

}  // namespace
