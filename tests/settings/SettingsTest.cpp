/*
 * Runs LoadSettings and SaveSettings of a TestHost against a real settings file in a scratch
 * folder. Tests either write the file's text first and load it, or set members, save, and compare
 * the bytes on disk. Where a round trip matters, a second TestHost loads the same path, so its
 * values cannot be left over from the first. A save takes the window position from restoredLeft
 * and restoredTop, while a load puts it in m_nPosLeft and m_nPosTop.
 */
#include <gtest/gtest.h>

#include "tests/support/LineEnds.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"

namespace {
struct SettingsTest : ::testing::Test {
    TempDir dir;
    TestHost host;
    // Only the path is set here; no file exists until a test writes one or saves.
    SettingsTest() { host.m_strIniPath = dir.File("Kelvane.ini"); }
};
}  // namespace

TEST_F(SettingsTest, NoFileGivesTheDefaults) {
    host.LoadSettings();
    EXPECT_EQ(host.m_nPosLeft, -1);
    EXPECT_EQ(host.m_nPosTop, -1);
    EXPECT_EQ(host.m_nFlashErase, 1);
    EXPECT_EQ(host.m_nEepromErase, 0);
    EXPECT_EQ(host.m_strFlashFile, "");
    EXPECT_EQ(host.m_strEepromFile, "");
}

TEST_F(SettingsTest, SaveWritesTheKeysInOrderAndLoadReadsThemBack) {
    host.restoredLeft = -8;
    host.restoredTop = 120;
    host.m_nFlashErase = 2;
    host.m_nEepromErase = 1;
    host.m_strFlashFile = "/home/u/ファーム/app.hex";
    host.m_strEepromFile = "";
    host.SaveSettings();
    EXPECT_EQ(TempDir::Read(host.m_strIniPath),
              WithLineEnds("[Setting]\nPosLeft=-8\nPosTop=120\nFlashErase=2\nEepromErase=1\n"
                           "FlashFile=/home/u/ファーム/app.hex\nEEPROMFile=\n",
                           kSystemLineEnds));

    TestHost again;
    again.m_strIniPath = host.m_strIniPath;
    again.LoadSettings();
    EXPECT_EQ(again.m_nPosLeft, -8);
    EXPECT_EQ(again.m_nPosTop, 120);
    EXPECT_EQ(again.m_nFlashErase, 2);
    EXPECT_EQ(again.m_nEepromErase, 1);
    EXPECT_EQ(again.m_strFlashFile, "/home/u/ファーム/app.hex");
}

// The file of the older Windows program, in code page 932: its paths load
// as UTF-8, and a save leaves the file in code page 932 for that program.
TEST_F(SettingsTest, FileInCodePage932LoadsAndIsSavedInIt) {
    // C:\ファーム\表示ソフト.hex and D:\データ\ｶﾅ.eep, from iconv -t CP932.
    const std::string flash932 = "C:\\\x83\x74\x83\x40\x81\x5b\x83\x80\\\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67.hex";
    // The half-width ｶﾅ takes one byte a character (B6 C5). In the path above, 表 (95 5C) and ソ (83
    // 5C) end in the byte of a backslash, so a conversion that took bytes singly would break them.
    const std::string eeprom932 = "D:\\\x83\x66\x81\x5b\x83\x5e\\\xb6\xc5.eep";
    const std::string before = "[Setting]\r\nPosLeft=10\r\nPosTop=20\r\nFlashErase=2\r\nEepromErase=1\r\nFlashFile=" +
                               flash932 + "\r\nEEPROMFile=" + eeprom932 + "\r\n";
    dir.Write("Kelvane.ini", before);
    host.LoadSettings();
    EXPECT_EQ(host.m_strFlashFile, "C:\\ファーム\\表示ソフト.hex");
    EXPECT_EQ(host.m_strEepromFile, "D:\\データ\\ｶﾅ.eep");

    // Loading does not fill these two, so the left position is set again to keep PosLeft=10;
    // PosTop is then the one line that changes, from 20 to 30.
    host.restoredLeft = 10;
    host.restoredTop = 30;
    host.SaveSettings();
    EXPECT_EQ(TempDir::Read(host.m_strIniPath),
              "[Setting]\r\nPosLeft=10\r\nPosTop=30\r\nFlashErase=2\r\nEepromErase=1\r\nFlashFile=" + flash932 +
                  "\r\nEEPROMFile=" + eeprom932 + "\r\n");
}

TEST_F(SettingsTest, OnlyOneOfThePositionValuesLeavesTheOtherAtNone) {
    dir.Write("Kelvane.ini", "[Setting]\nPosLeft=100\n");
    host.LoadSettings();
    EXPECT_EQ(host.m_nPosLeft, 100);
    EXPECT_EQ(host.m_nPosTop, -1);
}

TEST_F(SettingsTest, OutOfRangeValuesAreKeptAsStored) {
    dir.Write("Kelvane.ini", "[Setting]\nFlashErase=7\nEepromErase=-3\n");
    host.LoadSettings();
    EXPECT_EQ(host.m_nFlashErase, 7);
    EXPECT_EQ(host.m_nEepromErase, -3);
}

TEST_F(SettingsTest, LongPathsComeBackWhole) {
    const std::string longPath = "/" + std::string(600, 'p') + "/firmware.hex";
    host.m_strFlashFile = longPath;
    host.SaveSettings();
    TestHost again;
    again.m_strIniPath = host.m_strIniPath;
    again.LoadSettings();
    EXPECT_EQ(again.m_strFlashFile, longPath);
}

TEST_F(SettingsTest, PathWithLineBreakIsStoredEmptyAndForgesNothing) {
    // Written as it stands, this value would add a PosLeft line and a second section header to the
    // file.
    host.m_strFlashFile = "/tmp/a.hex\nPosLeft=5\n[Setting]";
    host.restoredLeft = 10;
    host.SaveSettings();
    TestHost again;
    again.m_strIniPath = host.m_strIniPath;
    again.LoadSettings();
    EXPECT_EQ(again.m_strFlashFile, "");
    EXPECT_EQ(again.m_nPosLeft, 10);
}

TEST_F(SettingsTest, OtherSectionsAndCommentsSurviveASave) {
    dir.Write("Kelvane.ini", "; board ports\n[Ports]\nCOM3=/dev/ttyUSB1\n\n[Setting]\nPosLeft=1\n");
    host.SaveSettings();
    const std::string text = TempDir::Read(host.m_strIniPath);
    // rfind with position 0 tests for a prefix, as the save adds further keys below. PosLeft turns
    // from 1 to 0 because restoredLeft was left untouched.
    EXPECT_EQ(text.rfind("; board ports\n[Ports]\nCOM3=/dev/ttyUSB1\n\n[Setting]\nPosLeft=0\n", 0), 0u) << text;
}

TEST_F(SettingsTest, UnwritableFolderLosesTheSettingsSilently) {
    // A plain file stands where a folder is needed, so the path cannot be created whatever the
    // user's rights.
    const std::string notAFolder = dir.Write("plain-file", "x");
    host.m_strIniPath = notAFolder + "/Kelvane.ini";
    host.SaveSettings();
    EXPECT_TRUE(host.messages.empty());
    host.LoadSettings();
    EXPECT_EQ(host.m_nFlashErase, 1);
}

// A save that would make the file larger than reading accepts is not made,
// not even in part: the file keeps what it had and reads as before, rather
// than reading as no settings file from then on.
TEST_F(SettingsTest, ASaveThatWouldPassTheSizeLimitIsNotMadeAtAll) {
    const std::string head = "[Setting]\nPosLeft=5\nFlashFile=/old.hex\n;";
    // The filler extends the comment begun by the last semicolon and brings the file to 200 bytes
    // below 1 MiB, the newline included.
    const std::string before = head + std::string((1 << 20) - 200 - head.size() - 1, ';') + "\n";
    dir.Write("Kelvane.ini", before);
    host.restoredLeft = 10;
    // This path has 305 bytes against the 8 of /old.hex, so it adds 297 where 200 are left. The
    // new PosLeft alone would fit, which is why the old 5 is checked below.
    host.m_strFlashFile = "/" + std::string(300, 'p') + ".hex";
    host.SaveSettings();
    EXPECT_EQ(TempDir::Read(host.m_strIniPath), before);

    TestHost again;
    again.m_strIniPath = host.m_strIniPath;
    again.LoadSettings();
    EXPECT_EQ(again.m_nPosLeft, 5);
    EXPECT_EQ(again.m_strFlashFile, "/old.hex");
}
