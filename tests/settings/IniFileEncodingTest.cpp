// Settings files in code page 932, as an older Windows program wrote them,
// and in UTF-8: what their values read as, and in which encoding a write
// leaves them.
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include "tests/support/LineEnds.h"
#include "tests/support/TempDir.h"

using namespace ini;

namespace {

// The lines of the older program's file in code page 932 (the bytes that
// `iconv -f UTF-8 -t CP932` gives) and in UTF-8. Trail bytes that are ASCII:
// ソ (83 5C) and 表 (95 5C) end in '\', ー (81 5B) in '[', ゾ (83 5D) in ']';
// the half-width ｶﾅ are one byte each (B6 C5).
const std::string kFlash932 =
    "FlashFile=C:\\\x83\x74\x83\x40\x81\x5b\x83\x80\\\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67.hex";
const std::string kFlashUtf8 = "FlashFile=C:\\ファーム\\表示ソフト.hex";

const std::string kOld932 = "[Setting]\r\n"
                            "PosLeft=120\r\n" +
                            kFlash932 + "\r\n" +
                            "EEPROMFile=D:\\\x83\x66\x81\x5b\x83\x5e\\\xb6\xc5.eep\r\n"
                            "\r\n"
                            "[\x83\x5d\x81\x5b\x83\x93]\r\n"
                            "\x96\xbc\x91\x4f=\x92\x6c\r\n";
const std::string kOldUtf8 = "[Setting]\r\n"
                             "PosLeft=120\r\n" +
                             kFlashUtf8 + "\r\n" +
                             "EEPROMFile=D:\\データ\\ｶﾅ.eep\r\n"
                             "\r\n"
                             "[ゾーン]\r\n"
                             "名前=値\r\n";

struct Lookup {
    const char* section;
    const char* key;
    const char* value;
};

const Lookup kOldValues[] = {
    {"Setting", "PosLeft", "120"},
    {"Setting", "FlashFile", "C:\\ファーム\\表示ソフト.hex"},
    {"Setting", "EEPROMFile", "D:\\データ\\ｶﾅ.eep"},
    {"ゾーン", "名前", "値"},
};

// The text with its one `from` replaced; a text that cannot match the file
// when `from` is not in it once.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
        return "(not once in the text: " + from + ")";
    return text.replace(at, from.size(), to);
}

TEST(IniFileEncoding, CodePage932FileReadsAsItsUtf8Twin) {
    TempDir dir;
    for (const std::string& text : {kOld932, kOldUtf8}) {
        const Profile profile(dir.Write("Kelvane.ini", text));
        for (const Lookup& lookup : kOldValues)
            EXPECT_EQ(profile.GetString(lookup.section, lookup.key, "dflt"), lookup.value)
                << lookup.key << (text == kOld932 ? " in code page 932" : " in UTF-8");
    }
}

// One write to a file: the whole file after it, and what the key reads as then.
struct EncodingCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
    std::string reads;
};

class WrittenEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(WrittenEncoding, KeepsTheFileInItsEncodingWhileTheValuesFit) {
    const auto& row = GetParam();
    TempDir dir;
    const std::string path = dir.Write("Kelvane.ini", row.before);
    ASSERT_TRUE(WritePrivateProfileString(row.section, row.key, row.value, path));
    EXPECT_EQ(TempDir::Read(path), row.after);
    EXPECT_EQ(GetPrivateProfileString(row.section, row.key, "dflt", path), row.reads);
    if (row.before != kOld932 && row.before != kOldUtf8) return;
    const Profile profile(path);
    for (const Lookup& lookup : kOldValues) {
        if (std::string(lookup.key) == row.key) continue;
        EXPECT_EQ(profile.GetString(lookup.section, lookup.key, "dflt"), lookup.value) << lookup.key;
    }
}

const EncodingCase kEncodings[] = {
    {"CodePage932FileTakesAnAsciiValue", kOld932, "Setting", "PosLeft", "-8",
     Replaced(kOld932, "PosLeft=120", "PosLeft=-8"), "-8"},
    {"CodePage932FileTakesAJapaneseValue", kOld932, "Setting", "FlashFile", "C:\\新規\\書込.hex",
     Replaced(kOld932, kFlash932, "FlashFile=C:\\\x90\x56\x8b\x4b\\\x8f\x91\x8d\x9e.hex"), "C:\\新規\\書込.hex"},
    {"CodePage932FileTakesAKeyInAJapaneseSection", kOld932, "ゾーン", "パス", "ソ表",
     kOld932 + "\x83\x70\x83\x58=\x83\x5c\x95\x5c\r\n", "ソ表"},
    // Code page 932 has no emoji and no Hangul.
    {"EmojiTurnsTheFileIntoUtf8", kOld932, "Setting", "FlashFile", "C:\\🔥\\a.hex",
     Replaced(kOldUtf8, kFlashUtf8, "FlashFile=C:\\🔥\\a.hex"), "C:\\🔥\\a.hex"},
    {"HangulTurnsTheFileIntoUtf8", kOld932, "Setting", "EEPROMFile", "C:\\한글\\a.eep",
     Replaced(kOldUtf8, "EEPROMFile=D:\\データ\\ｶﾅ.eep", "EEPROMFile=C:\\한글\\a.eep"), "C:\\한글\\a.eep"},
    // It has WAVE DASH only as the bytes of FULLWIDTH TILDE, and YEN SIGN
    // only as '\', which would split the path: no look-alike is written.
    {"WaveDashHasOnlyALookAlike", kOld932, "Setting", "FlashFile", "C:\\a〜b.hex",
     Replaced(kOldUtf8, kFlashUtf8, "FlashFile=C:\\a〜b.hex"), "C:\\a〜b.hex"},
    {"YenSignHasOnlyALookAlike", kOld932, "Setting", "FlashFile", "C:\\¥100.hex",
     Replaced(kOldUtf8, kFlashUtf8, "FlashFile=C:\\¥100.hex"), "C:\\¥100.hex"},
    // Bytes that were no character of code page 932 have no UTF-8 form.
    {"BrokenFileTurnsIntoUtf8WithReplacementCharacters", "[S]\r\nJ=\x83\x5c\r\nA=x\x80y\r\n", "S", "K", "🔥",
     "[S]\r\nJ=ソ\r\nA=x\uFFFDy\r\nK=🔥\r\n", "🔥"},
    {"Utf8FileWithJapaneseStaysUtf8", kOldUtf8, "Setting", "FlashFile", "C:\\新規\\書込.hex",
     Replaced(kOldUtf8, kFlashUtf8, "FlashFile=C:\\新規\\書込.hex"), "C:\\新規\\書込.hex"},
    // ASCII is UTF-8 too: its first Japanese value is written in UTF-8.
    {"AsciiFileTakesJapaneseAsUtf8", "[S]\r\nA=1\r\n", "S", "A", "ソ", "[S]\r\nA=ソ\r\n", "ソ"},
    // Notepad starts a UTF-8 file with a byte order mark; the section after
    // it is found, not added again.
    {"ByteOrderMarkStays", "\xEF\xBB\xBF[S]\r\nA=1\r\n", "S", "A", "2", "\xEF\xBB\xBF[S]\r\nA=2\r\n", "2"},
    {"ByteOrderMarkAloneTakesASection", "\xEF\xBB\xBF", "S", "A", "2",
     WithLineEnds("\xEF\xBB\xBF[S]\nA=2\n", kSystemLineEnds), "2"},
    // A Linux file name in another encoding (Latin-1 here) is kept as its
    // bytes while the file reads back as written...
    {"NameInAnotherEncodingStaysAsItIs", "[S]\r\nA=1\r\n", "S", "A", "/tmp/caf\xE9.hex",
     "[S]\r\nA=/tmp/caf\xE9.hex\r\n", "/tmp/caf\xE9.hex"},
    {"NameInAnotherEncodingWrittenAgainStaysAsItIs", "[S]\r\nA=/tmp/b\xFCro.hex\r\n", "S", "A",
     "/tmp/b\xFCro.hex", "[S]\r\nA=/tmp/b\xFCro.hex\r\n", "/tmp/b\xFCro.hex"},
    {"NameInAnotherEncodingStaysAsItIsInACodePage932File", kOld932, "Setting", "FlashFile", "/tmp/caf\xE9.hex",
     Replaced(kOld932, kFlash932, "FlashFile=/tmp/caf\xE9.hex"), "/tmp/caf\xE9.hex"},
    // ...but not where its bytes would make UTF-8 text read as code page
    // 932, or are a character of it themselves (E9 74).
    {"NameInAnotherEncodingAmongUtf8Text", "[S]\r\nJ=ソ\r\nA=1\r\n", "S", "A", "/tmp/caf\xE9.hex",
     "[S]\r\nJ=ソ\r\nA=/tmp/caf\uFFFD.hex\r\n", "/tmp/caf\uFFFD.hex"},
    {"NameInAnotherEncodingThatReadsAsCodePage932", "[S]\r\nA=1\r\n", "S", "A", "/tmp/\xE9t\xE9.hex",
     "[S]\r\nA=/tmp/\uFFFDt\uFFFD.hex\r\n", "/tmp/\uFFFDt\uFFFD.hex"},
};

INSTANTIATE_TEST_SUITE_P(Files, WrittenEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that are no character of code page 932 either, in a file in it.
struct BrokenCase {
    const char* name;
    std::string bytes;
    // The bytes end the file, without a line end.
    bool last;
};

class BrokenBytes : public ::testing::TestWithParam<BrokenCase> {};

// They have no UTF-8 form and read as they are, the rest of the file reads
// as it is, and writes to other keys leave them byte for byte.
TEST_P(BrokenBytes, ReadAndStayAsTheyAre) {
    const auto& row = GetParam();
    TempDir dir;
    const std::string before = "[S]\r\nJ=\x83\x5c\r\nK=1\r\nA=" + row.bytes + (row.last ? "" : "\r\n");
    const std::string path = dir.Write("Kelvane.ini", before);
    EXPECT_EQ(GetPrivateProfileString("S", "A", "dflt", path), row.bytes);
    EXPECT_EQ(GetPrivateProfileString("S", "J", "dflt", path), "ソ");

    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", path));
    const std::string changed = Replaced(before, "K=1", "K=2");
    EXPECT_EQ(TempDir::Read(path), changed);
    ASSERT_TRUE(WritePrivateProfileString("S", "N", "\xE6\x96\xB0", path));  // 新, 90 56
    EXPECT_EQ(TempDir::Read(path), changed + (row.last ? "\r\n" : "") + "N=\x90\x56\r\n");
    EXPECT_EQ(GetPrivateProfileString("S", "A", "dflt", path), row.bytes);
    EXPECT_EQ(GetPrivateProfileString("S", "J", "dflt", path), "ソ");
}

const BrokenCase kBroken[] = {
    {"LoneByte80", "x\x80y", false},
    {"ByteA0", "\xA0", false},
    {"ByteFF", "\xFF", false},
    {"LeadByteBeforeTheLineEnd", "\x83", false},
    {"LeadByteBeforeAsciiBelowTheTrailRange", "\x83!", false},
    {"UnassignedPair", "\x85\x40", false},
    {"LeadByteCutByTheEndOfTheFile", "\x83", true},
};

INSTANTIATE_TEST_SUITE_P(Files, BrokenBytes, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
