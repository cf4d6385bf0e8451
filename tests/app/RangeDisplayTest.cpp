// The FLASH and EEPROM groups of the main window: the range texts, the
// program buttons, the range warning and the browse buttons.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include "tests/support/gui/GuiSupport.h"
#include "tests/support/ftdi/FtdiBoards.h"
#include "tests/support/HexText.h"

namespace {

// Folder of the sample files, set by the build. The tests only read from it; changed copies go
// into the directory of the run.
const std::string kFixtures = TAVRIN_FIXTURES_DIR;

// One group of the window, reached the same way for FLASH and EEPROM.
struct Group {
    const char* name;
    // Pointers to members, applied to the window at hand as (d.*g.edit). This lets the two tables
    // below exist before any window does, and one test body serve both groups.
    wxTextCtrl* CQuellmarkDlg::*edit;
    wxStaticText* CQuellmarkDlg::*start;
    wxStaticText* CQuellmarkDlg::*dash;
    wxStaticText* CQuellmarkDlg::*end;
    wxButton* CQuellmarkDlg::*program;
    // Shows the path in the edit and measures the file. It returns 1 when the file was read and 0
    // when not, also for an empty path.
    int (CQuellmarkDlg::*show)(const std::string&);
    void (CQuellmarkDlg::*browse)();
    // The path the run uses and the settings keep. It is a member of the base class, and such a
    // pointer can be applied to the derived window as well. It can differ from the text in the
    // edit.
    std::string CQuellmarkCore::*stored;
    // Pairs of label and patterns separated by "|", the patterns within a pair by ";".
    const char* wildcard;
};

const Group kFlash{"FLASH",
                   &CQuellmarkDlg::m_editFlashFile,
                   &CQuellmarkDlg::m_staticFlashStart,
                   &CQuellmarkDlg::m_staticFlashDash,
                   &CQuellmarkDlg::m_staticFlashEnd,
                   &CQuellmarkDlg::m_buttonProgramFlash,
                   &CQuellmarkDlg::ShowFlashRange,
                   &CQuellmarkDlg::OnBrowseFlash,
                   &CQuellmarkCore::m_strFlashFile,
                   // The labels as the user reads them; the patterns match any case,
                   // and "*.*" every file, also one without an extension.
                   "Flash ファイル (*.hex;*.srec;*.mot;*.gen)|"
                   "*.[hH][eE][xX];*.[sS][rR][eE][cC];*.[mM][oO][tT];*.[gG][eE][nN]|"
                   "すべてのファイル (*.*)|*"};
// One filter more than Flash: the first also takes .eep, .rom and .eeprom, the second has the same
// four extensions as the Flash filter under another label.
const Group kEeprom{"EEPROM",
                    &CQuellmarkDlg::m_editEepromFile,
                    &CQuellmarkDlg::m_staticEepromStart,
                    &CQuellmarkDlg::m_staticEepromDash,
                    &CQuellmarkDlg::m_staticEepromEnd,
                    &CQuellmarkDlg::m_buttonProgramEeprom,
                    &CQuellmarkDlg::ShowEepromRange,
                    &CQuellmarkDlg::OnBrowseEeprom,
                    &CQuellmarkCore::m_strEepromFile,
                    "EEPROM ファイル (*.hex;*.srec;*.mot;*.eep;*.rom;*.eeprom;*.gen)|"
                    "*.[hH][eE][xX];*.[sS][rR][eE][cC];*.[mM][oO][tT];*.[eE][eE][pP];*.[rR][oO][mM];"
                    "*.[eE][eE][pP][rR][oO][mM];*.[gG][eE][nN]|"
                    "HEX ファイル (*.hex;*.srec;*.mot;*.gen)|"
                    "*.[hH][eE][xX];*.[sS][rR][eE][cC];*.[mM][oO][tT];*.[gG][eE][nN]|"
                    "すべてのファイル (*.*)|*"};
// Pointers and not copies, because the tests tell the groups apart by address, as in g == &kFlash.
const Group* const kGroups[] = {&kFlash, &kEeprom};

using Range = std::vector<std::string>;  // start, separator, end

Range RangeOf(CQuellmarkDlg& d, const Group& g) {
    return {(d.*g.start)->GetLabel().utf8_string(), (d.*g.dash)->GetLabel().utf8_string(),
            (d.*g.end)->GetLabel().utf8_string()};
}

// With no range all three texts are empty, the separator included, so no lone "-" is left
// standing.
const Range kNoRange{"", "", ""};

std::string EditText(CQuellmarkDlg& d, const Group& g) {
    return (d.*g.edit)->GetValue().utf8_string();
}

bool ProgramEnabled(CQuellmarkDlg& d, const Group& g) {
    return (d.*g.program)->IsEnabled();
}

// The range warning as the box shows it.
std::string Warning(const std::string& device, const std::string& path, const std::string& kind,
                    const std::string& last) {
    // The path appears whole and the limit as five hex digits. For a mega88 the last address is
    // 01BFF for Flash and 001FF for EEPROM.
    return device + " : " + path + "\r\n\r\n指定のファイルは、プログラム可能範囲を超えています。\r\n\r\n" + kind +
           "プログラム可能範囲は 00000～" + last + " (バイト) です。";
}

// A copy of a fixture whose first record's checksum is off by one.
std::string BrokenChecksum(const TempDir& dir) {
    // The last two digits of an Intel HEX record are its checksum. With CR LF line ends the last
    // digit stands two places before the line feed, otherwise one.
    std::string text = TempDir::Read(kFixtures + "/blink.hex");
    const size_t lineEnd = text.find('\n');
    char& last = text[lineEnd - 1] == '\r' ? text[lineEnd - 2] : text[lineEnd - 1];
    // A 0 becomes 1 and any other digit 0, so the digit changes whatever it was and still is a
    // valid hex digit. The error is then the checksum and not the format.
    last = last == '0' ? '1' : '0';
    return dir.Write("broken.hex", text);
}

// Compares the folders themselves and not their spelling, so a trailing slash or a symbolic link
// makes no difference. With the error code a missing or empty path gives false instead of an
// exception.
bool SameFolder(const std::string& shown, const std::filesystem::path& folder) {
    std::error_code ignored;
    return std::filesystem::equivalent(shown, folder, ignored);
}

// Every window here starts with no FTDI board attached unless a test adds one.
class RangeDisplay : public ::testing::Test {
protected:
    // Members are made in this order and destroyed in reverse: the boards and the answerer are
    // there before the window run and outlive it.
    FtdiBoards ftdi;
    DialogAnswerer answers;
    WindowRun run;
};

}  // namespace

TEST_F(RangeDisplay, ShowsTheRangeOfRealToolFilesInEachGroupsFormat) {
    struct Case {
        const char* file;
        Range flash;
        Range eeprom;
    };
    // Addresses have at least six digits for FLASH and five for EEPROM, and longer ones are not
    // cut: 0x1FFC0 shows as 01FFC0 and as 1FFC0, while 0x80000000 looks the same in both.
    const Case cases[] = {
        {"blink.hex", {"000000", "-", "00012D"}, {"00000", "-", "0012D"}},
        {"blink.srec", {"000000", "-", "00012D"}, {"00000", "-", "0012D"}},
        {"blink.eep", {"000000", "-", "000008"}, {"00000", "-", "00008"}},
        {"blink-linear.hex", {"01FFC0", "-", "0200ED"}, {"1FFC0", "-", "200ED"}},
        {"blink-s3-high.srec", {"80000000", "-", "8000012D"}, {"80000000", "-", "8000012D"}},
    };
    run.Run([&](CQuellmarkDlg& d) {
        for (const Case& c : cases) {
            const std::string path = kFixtures + "/" + c.file;
            for (const Group* g : kGroups) {
                SCOPED_TRACE(std::string(c.file) + " in " + g->name);
                ASSERT_EQ((d.*g->show)(""), 0);  // starts from a disabled button
                EXPECT_EQ((d.*g->show)(path), 1);
                EXPECT_EQ(RangeOf(d, *g), g == &kFlash ? c.flash : c.eeprom);
                EXPECT_TRUE(ProgramEnabled(d, *g));
                EXPECT_EQ(EditText(d, *g), path);
            }
        }
    });
    // Not even the file at 0x80000000 gives a warning: with no board attached there is no device
    // whose limits could apply.
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(RangeDisplay, EditWithoutTheFocusShowsThePathFromItsStartAndNoSelection) {
    const std::string path = kFixtures + "/blink.hex";
    run.Run([&](CQuellmarkDlg& d) {
        // Takes the focus away from the edits, which is the condition this test is about.
        d.m_buttonDetect->SetFocus();
        for (const Group* g : kGroups) {
            SCOPED_TRACE(g->name);
            (d.*g->show)(path);
            EXPECT_FALSE((d.*g->edit)->HasFocus());
            long from = -1, to = -1;
            (d.*g->edit)->GetSelection(&from, &to);
            // Equal ends mean an empty selection. The insertion point at 0 keeps the start of a
            // long path in view.
            EXPECT_EQ(from, to);
            EXPECT_EQ((d.*g->edit)->GetInsertionPoint(), 0);
        }
    });
}

TEST_F(RangeDisplay, AFileThatDoesNotReadClearsTheTextsAndDisablesTheButton) {
    struct Case {
        const char* what;
        std::string path;
        std::vector<std::string> boxes;
    };
    // An empty path is no error and clears the group without a box. A folder exists but cannot be
    // read as a file, and gives the same message as a missing one.
    const std::vector<Case> cases = {
        {"empty path", "", {}},
        {"missing file", run.dir.File("gone.hex"), {"ファイルを開くことができません。"}},
        {"a folder", run.dir.Path().string(), {"ファイルを開くことができません。"}},
        {"checksum error", BrokenChecksum(run.dir), {"チェックサムエラー"}},
    };
    run.Run([&](CQuellmarkDlg& d) {
        for (const Case& c : cases) {
            for (const Group* g : kGroups) {
                SCOPED_TRACE(std::string(c.what) + " in " + g->name);
                // Starts each case from a file that reads, so that there are texts to clear and a
                // button to disable. Boxes up to this point are dropped so that only those of the
                // failing call count.
                ASSERT_EQ((d.*g->show)(kFixtures + "/blink.eep"), 1);
                answers.boxes.clear();
                EXPECT_EQ((d.*g->show)(c.path), 0);
                EXPECT_EQ(answers.Texts(), c.boxes);
                EXPECT_EQ(RangeOf(d, *g), kNoRange);
                EXPECT_FALSE(ProgramEnabled(d, *g));
                // The edit shows the path that failed, so the user can see which file the message
                // was about.
                EXPECT_EQ(EditText(d, *g), c.path);
            }
        }
    });
}

// Tries both sides of every limit. The selected entry remains the mega128 throughout, while the
// name and limits in the warning come from the row in m_nDevice.
TEST_F(RangeDisplay, WarnsOnlyPastTheLastProgrammableAddress) {
    // A board entry is selected (the EEPROM check needs one); m_nDevice
    // names the row whose limits apply.
    ftdi.Add("ZQKV0128", "ZQ-KV mega128");
    struct Case {
        int device;
        const Group* group;
        uint32_t highest;
        bool warns;
    };
    struct Row {
        const char* name;
        // The Flash limit is the last address itself, the EEPROM limit a size, so the last EEPROM
        // address is one less: 512 bytes end at 0x1FF.
        uint32_t flashLast, eepromSize;
        const char* flashText;
        const char* eepromText;
    };
    const std::map<int, Row> rows = {
        {1, {"ZQ-KV mega88", 0x1BFF, 512, "01BFF", "001FF"}},
        {2, {"ZQ-KV mega168", 0x3BFF, 512, "03BFF", "001FF"}},
        {3, {"ZQ-KV mega328", 0x7BFF, 1024, "07BFF", "003FF"}},
        {4, {"ZQ-KV mega128", 0x1F7FF, 4096, "1F7FF", "00FFF"}},
    };
    std::vector<Case> cases;
    // Four cases a row: the last address must be silent and the next one must warn. For a mega88
    // these are 0x1BFF and 0x1C00 in Flash, 511 and 512 in EEPROM.
    for (const auto& [device, row] : rows) {
        cases.push_back({device, &kFlash, row.flashLast, false});
        cases.push_back({device, &kFlash, row.flashLast + 1, true});
        cases.push_back({device, &kEeprom, row.eepromSize - 1, false});
        cases.push_back({device, &kEeprom, row.eepromSize, true});
    }
    run.Run([&](CQuellmarkDlg& d) {
        // Makes sure the board is the selected entry. With a COM port selected the EEPROM cases
        // would never warn, and the failures would point to the wrong place.
        ASSERT_EQ(d.m_comboCommDevice->GetStringSelection(), "ZQ-KV mega128");
        for (const Case& c : cases) {
            const Row& row = rows.at(c.device);
            SCOPED_TRACE(std::string(row.name) + " " + c.group->name + " up to " + std::to_string(c.highest));
            // Just two bytes, at 0 and at the highest address, so it is the end of the range that
            // decides and not the amount of data. Two rows can share a file name, as both 512-byte
            // EEPROMs do, but then the content is the same too.
            const std::string path = run.dir.Write("image-" + std::to_string(c.highest) + ".hex",
                                                   IntelHex({{0, 0x0C}, {c.highest, 0x94}}));
            // Has to be set before the call below, which looks up the limits by it.
            d.m_nDevice = c.device;
            answers.boxes.clear();
            EXPECT_EQ((d.*c.group->show)(path), 1);
            EXPECT_TRUE(ProgramEnabled(d, *c.group));  // the warning stops nothing
            if (!c.warns) {
                EXPECT_TRUE(answers.boxes.empty());
                continue;
            }
            const bool flash = c.group == &kFlash;
            ASSERT_EQ(answers.boxes.size(), 1u);
            EXPECT_EQ(answers.boxes[0].text, Warning(row.name, path, flash ? "Flash" : "EEPROM",
                                                     flash ? row.flashText : row.eepromText));
            EXPECT_EQ(answers.boxes[0].icon, wxICON_WARNING);
            EXPECT_EQ(answers.boxes[0].caption, "Tavrin");
        }
    });
}

// The Flash check needs only a device row in m_nDevice. The EEPROM check also needs a board as the
// selected entry, so a board identified over a COM port gets the Flash warning alone.
TEST_F(RangeDisplay, WarningDependsOnTheDeviceAndTheSelectedEntry) {
    ftdi.Add("ZQKV0128", "ZQ-KV mega128");  // entries: the board, then COM1...
    struct Case {
        const char* what;
        // Index in the list: 0 is the board, 1 is COM1.
        int entry;
        // Neither 0 nor -1 names a board, so both turn the two checks off.
        int device;
        bool flashWarns;
        bool eepromWarns;
    };
    const Case cases[] = {
        {"board entry, its row", 0, 4, true, true},
        {"COM entry, a board identified over it", 1, 4, true, false},
        {"board entry, identification failed", 0, -1, false, false},
        {"board entry, row 0", 0, 0, false, false},
        {"COM entry, nothing identified", 1, -1, false, false},
    };
    run.Run([&](CQuellmarkDlg& d) {
        // Past every board's Flash and EEPROM.
        const std::string flash = run.dir.Write("flash.hex", IntelHex({{0x20000, 0x01}}));
        const std::string eeprom = run.dir.Write("eeprom.hex", IntelHex({{0x1000, 0x01}}));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Choose(d.m_comboCommDevice, c.entry);
            // Must come after Choose, which itself sets m_nDevice from the chosen entry and would
            // overwrite the value of the case.
            d.m_nDevice = c.device;
            answers.boxes.clear();
            d.ShowFlashRange(flash);
            d.ShowEepromRange(eeprom);
            // Built in the order of the two calls above, Flash first, as the texts are compared in
            // sequence.
            std::vector<std::string> expected;
            if (c.flashWarns) expected.push_back(Warning("ZQ-KV mega128", flash, "Flash", "1F7FF"));
            if (c.eepromWarns) expected.push_back(Warning("ZQ-KV mega128", eeprom, "EEPROM", "00FFF"));
            EXPECT_EQ(answers.Texts(), expected);
        }
    });
}

// A file without data reads without error: the result is 1 and the button is enabled. Both ends
// show as FFFFFFFF, and taken as an address that lies past every limit, so a warning follows as
// soon as a device is known.
TEST_F(RangeDisplay, FileWithOnlyTheEndRecordShowsFFFFFFFFAndWarnsWithADevice) {
    ftdi.Add("ZQKV0088", "ZQ-KV mega88");
    run.Run([&](CQuellmarkDlg& d) {
        const std::string path = run.dir.Write("end.hex", IntelHex({}));
        // No device, hence no limits: this part looks at the texts without the warning.
        d.m_nDevice = -1;
        for (const Group* g : kGroups) {
            SCOPED_TRACE(g->name);
            EXPECT_EQ((d.*g->show)(path), 1);
            EXPECT_EQ(RangeOf(d, *g), (Range{"FFFFFFFF", "-", "FFFFFFFF"}));
            EXPECT_TRUE(ProgramEnabled(d, *g));
        }
        EXPECT_TRUE(answers.boxes.empty());

        // The mega88 row, with the board's own entry still selected, so both groups have limits to
        // check.
        d.m_nDevice = 1;
        d.ShowFlashRange(path);
        d.ShowEepromRange(path);
        EXPECT_EQ(answers.Texts(), (std::vector<std::string>{Warning("ZQ-KV mega88", path, "Flash", "01BFF"),
                                                             Warning("ZQ-KV mega88", path, "EEPROM", "001FF")}));
    });
}

// A stored file that is missing, on a drive not mounted for instance, must not cost the user the
// setting. The path stays in the edit and the field and is written back on closing.
TEST_F(RangeDisplay, StoredFileThatNoLongerReadsAtStartUpKeepsItsPath) {
    const std::string gone = run.dir.File("gone.hex");
    const std::string eeprom = kFixtures + "/blink.eep";
    run.dir.Write("Kelvane.ini", "[Setting]\nFlashFile=" + gone + "\nEEPROMFile=" + eeprom + "\n");
    run.Run([&](CQuellmarkDlg& d) {
        // This box opened while the window was starting, before the function was called.
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{"ファイルを開くことができません。"});
        EXPECT_EQ(RangeOf(d, kFlash), kNoRange);
        EXPECT_FALSE(ProgramEnabled(d, kFlash));
        EXPECT_EQ(EditText(d, kFlash), gone);
        EXPECT_EQ(d.m_strFlashFile, gone);
        // The other group reads as usual.
        EXPECT_EQ(RangeOf(d, kEeprom), (Range{"00000", "-", "00008"}));
        EXPECT_TRUE(ProgramEnabled(d, kEeprom));
    });
    // Read after Run, so this is the file as the closing window wrote it and not the one stored
    // above.
    EXPECT_NE(TempDir::Read(run.Ini()).find("FlashFile=" + gone + "\n"), std::string::npos);
}

// Takes each path from the settings file to the edit and the field and back into the file on
// closing. The bytes must be the same at every station.
TEST_F(RangeDisplay, AStoredPathIsShownWholeWhateverItsBytes) {
    // Before, the edit showed nothing for a name that is no UTF-8 while the
    // run used the file, and cut a path at a NUL.
    const std::string blink = TempDir::Read(kFixtures + "/blink.hex");
    struct Case {
        const char* what;
        std::string stored;
        bool reads;  // the file the edit names is the one measured
    };
    // The length 5 is given explicitly for the second path, since a literal converted without it
    // would end at the NUL and lose ".old".
    const Case cases[] = {
        {"a name that is no UTF-8", run.dir.Write("b\xFCro.hex", blink), true},
        // Invalid as a whole: whether the file opens is the reader's to say
        // (no file name holds a NUL); the window only keeps it whole.
        {"a NUL inside", run.dir.Write("good.hex", blink) + std::string("\0.old", 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the window of the case before has stored its own
        // settings on closing.
        run.dir.Write("Kelvane.ini", "[Setting]\nFlashFile=" + c.stored + "\nEEPROMFile=" + c.stored + "\n");
        run.Run([&](CQuellmarkDlg& d) {
            for (const Group* g : kGroups) {
                SCOPED_TRACE(g->name);
                EXPECT_EQ(BytesShown((d.*g->edit)->GetValue()), c.stored);
                EXPECT_EQ(d.*g->stored, c.stored);
                // Without a readable file there is no range to compare; only the path was to be
                // checked.
                if (!c.reads) continue;
                const Range blink = g == &kFlash ? Range{"000000", "-", "00012D"} : Range{"00000", "-", "0012D"};
                EXPECT_EQ(RangeOf(d, *g), blink);
                EXPECT_TRUE(ProgramEnabled(d, *g));
            }
        });
        const std::string ini = TempDir::Read(run.Ini());
        // The search runs over std::string and so goes past a NUL. The line feed at the end shows
        // that the path was not cut.
        EXPECT_NE(ini.find("FlashFile=" + c.stored + "\n"), std::string::npos);
        EXPECT_NE(ini.find("EEPROMFile=" + c.stored + "\n"), std::string::npos);
    }
}

// No settings file is written, so both paths are empty. That is the normal first start and must
// not bring up a message about a file that does not open.
TEST_F(RangeDisplay, EmptyStoredPathsShowNothingAtStartUp) {
    run.Run([&](CQuellmarkDlg& d) {
        for (const Group* g : kGroups) {
            SCOPED_TRACE(g->name);
            EXPECT_EQ(RangeOf(d, *g), kNoRange);
            EXPECT_FALSE(ProgramEnabled(d, *g));
        }
    });
    EXPECT_TRUE(answers.boxes.empty());
}

// Three rounds for each group: a file that reads, one that does not, and a cancelled dialog. Only
// the first may change the stored path.
TEST_F(RangeDisplay, BrowseStoresThePathOnlyWhenTheFileReads) {
    const std::string good = run.dir.Write("good.hex", TempDir::Read(kFixtures + "/blink.hex"));
    const std::string broken = BrokenChecksum(run.dir);
    struct Seen {
        std::string wildcard;
        std::string folder;
        long style;
    };
    std::vector<Seen> seen;
    // Sets the answer for the next file dialog. The inner function runs after this one has
    // returned, so it takes path and button by value, while seen lives in the test and is taken by
    // reference.
    auto answerWith = [&](const std::string& path, int button) {
        answers.other = [&seen, path, button](wxDialog* dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            // A dialog of another kind is cancelled and not recorded, so the count of three below
            // would fail. The cast is needed because both returns of the lambda must have the same
            // type, int.
            if (!files) return static_cast<int>(wxID_CANCEL);
            seen.push_back({files->GetWildcard().utf8_string(), files->GetDirectory().utf8_string(),
                            files->GetWindowStyle()});
            files->SetPath(wxString::FromUTF8(path));
            // The chooser takes the file once it has read the folder.
            WaitUntil([files] { return !files->GetPath().empty(); });
            return button;
        };
    };
    run.Run([&](CQuellmarkDlg& d) {
        for (const Group* g : kGroups) {
            SCOPED_TRACE(g->name);
            // Cleared for each group, as the checks below go by the position in the list.
            seen.clear();
            answers.boxes.clear();

            answerWith(good, wxID_OK);
            (d.*g->browse)();
            EXPECT_EQ(d.*g->stored, good);
            EXPECT_EQ(EditText(d, *g), good);
            EXPECT_TRUE(ProgramEnabled(d, *g));

            answerWith(broken, wxID_OK);
            (d.*g->browse)();
            // The edit already shows the broken file, but the stored path is still the good one.
            // The button is disabled, so no run can start while the two differ.
            EXPECT_EQ(d.*g->stored, good);
            EXPECT_EQ(EditText(d, *g), broken);
            EXPECT_EQ(RangeOf(d, *g), kNoRange);
            EXPECT_FALSE(ProgramEnabled(d, *g));
            EXPECT_EQ(answers.Texts(), std::vector<std::string>{"チェックサムエラー"});

            answerWith(good, wxID_CANCEL);
            (d.*g->browse)();
            // Cancel restores nothing: the edit keeps the broken path and the range stays empty,
            // exactly as before the dialog.
            EXPECT_EQ(d.*g->stored, good);
            EXPECT_EQ(EditText(d, *g), broken);
            EXPECT_EQ(RangeOf(d, *g), kNoRange);

            ASSERT_EQ(seen.size(), 3u);
            for (const Seen& s : seen) {
                EXPECT_EQ(s.wildcard, g->wildcard);
                EXPECT_TRUE(s.style & wxFD_OPEN);
                EXPECT_TRUE(s.style & wxFD_FILE_MUST_EXIST);
            }
            // The folder of what the edit showed when the dialog opened; none
            // while the edit was empty.
            EXPECT_EQ(seen[0].folder, "");
            // The second dialog opened while the edit showed the good file, so it starts in that
            // file's folder.
            EXPECT_TRUE(SameFolder(seen[1].folder, run.dir.Path()));
        }
    });
}

// Typing a path does not choose the file. The text only tells the dialog where to open, and after
// Cancel the stored path is still empty.
TEST_F(RangeDisplay, TextTypedIntoTheEditOnlyGivesTheBrowseFolder) {
    // The folder has to exist for SameFolder to find it. The file next.hex is never made, as only
    // the folder part of the text is used.
    std::filesystem::create_directory(run.dir.Path() / "typed");
    std::string folder;
    answers.other = [&folder](wxDialog* dialog) {
        // The cast to a reference throws if another kind of dialog appears, so a wrong dialog
        // cannot pass unnoticed.
        folder = dynamic_cast<wxFileDialog&>(*dialog).GetDirectory().utf8_string();
        return static_cast<int>(wxID_CANCEL);
    };
    run.Run([&](CQuellmarkDlg& d) {
        const std::string typed = (run.dir.Path() / "typed" / "next.hex").string();
        // ChangeValue sends no text event, unlike SetValue, so no handler reacts before the browse
        // button's own.
        d.m_editFlashFile->ChangeValue(wxString::FromUTF8(typed));
        d.OnBrowseFlash();
        EXPECT_TRUE(SameFolder(folder, run.dir.Path() / "typed")) << folder;
        EXPECT_EQ(d.m_strFlashFile, "");
        EXPECT_EQ(EditText(d, kFlash), typed);
    });
}
