#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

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
    EXPECT_EQ(TempDir::Read(path), "[S]\nK=v\n");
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
    EXPECT_EQ(TempDir::Read(path), "[S]\nFlashFile=\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "PosLeft", -1, path), -1);
}

TEST(IniFile, UnwritablePlaceFailsQuietly) {
    TempDir dir;
    const std::string notAFolder = dir.Write("file", "x");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", notAFolder + "/a.ini"));
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 3, notAFolder + "/a.ini"), 3);
}
