// Runs started from the main window's program buttons that end before any
// page is written: the message shows while the window is still disabled,
// and afterwards the window is enabled again, idle and with the link closed.
#include <cstdio>

#include <gtest/gtest.h>

#include "app/Resource.h"
#include "tests/support/gui/BoardWindow.h"
#include "tests/support/gui/ProgressWatch.h"

namespace {

// Expected as the sole traffic of a run that gets as far as identification and no further.
const std::string kIdentify = "PC 2A 42 54 4C 44";

struct EarlyEndCase {
    const char* what;
    std::vector<std::string> boardOptions;
    std::string com1;  // empty: the board
    int button;
    bool removeFile;   // the file went away after it was chosen
    std::vector<std::string> boxes;
    std::vector<std::string> pcLines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EarlyEndCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const EarlyEndCase& c, std::ostream* out) { *out << c.what; }

class EarlyEnd : public ::testing::TestWithParam<EarlyEndCase> {};

}  // namespace

TEST_P(EarlyEnd, WindowIsGivenBackAfterTheMessage) {
    const EarlyEndCase& c = GetParam();
    BoardWindow w("mega88", c.boardOptions, "", c.com1);
    DialogAnswerer answers;
    ProgressWatch watch;
    std::vector<bool> enabledAtBox;
    w.run.Run([&](CQuellmarkDlg& d) {
        // Set inside the run because it needs the window. It records the enabled state while each
        // message is up, which the checks after the click can no longer see.
        answers.onBox = [&](const DialogAnswerer::Box&) { enabledAtBox.push_back(d.IsEnabled()); };
        const std::string path = w.HexFile("image.hex", Bytes(64));
        // Both ranges are read while the file still exists. Removing it before this point would
        // fail here instead of in the run started by the button.
        ASSERT_EQ(d.ShowFlashRange(path), 1);
        ASSERT_EQ(d.ShowEepromRange(path), 1);
        // Both paths are set, so the same body serves the Flash and the EEPROM button.
        d.m_strFlashFile = d.m_strEepromFile = path;
        if (c.removeFile) std::remove(path.c_str());
        Click(d, c.button);
        EXPECT_TRUE(d.IsEnabled());
        EXPECT_EQ(d.m_bBusy, 0);
        EXPECT_EQ(d.m_link.Kind(), LINK_NONE);
    });
    EXPECT_EQ(answers.Texts(), c.boxes);
    // One false for each expected message: this fails if the window was enabled at a box, and also
    // if the number of boxes differs.
    EXPECT_EQ(enabledAtBox, std::vector<bool>(c.boxes.size(), false));
    EXPECT_TRUE(watch.shown.empty());
    EXPECT_EQ(w.PcLines(), c.pcLines);
}

// Only an unknown identity gets as far as sending something. In the file-gone cases the board is
// present and would answer, so their empty line list shows that the file is opened before anything
// is sent.
INSTANTIATE_TEST_SUITE_P(
    Runs, EarlyEnd,
    ::testing::Values(
        EarlyEndCase{"FlashUnknownIdentity", {"--identity", "XX123456\\r\\n"}, "", IDC_BUTTON_PROGRAM_FLASH, false,
                     {"サポートされたデバイスではありません。"}, {kIdentify}},
        EarlyEndCase{"EepromUnknownIdentity", {"--identity", "XX123456\\r\\n"}, "", IDC_BUTTON_PROGRAM_EEPROM,
                     false, {"サポートされたデバイスではありません。"}, {kIdentify}},
        EarlyEndCase{"FlashPortDoesNotOpen", {}, "/nonexistent/tavrin-port", IDC_BUTTON_PROGRAM_FLASH, false,
                     {"デバイスとの通信ができません。\n\n/nonexistent/tavrin-port: "
                      "デバイスが存在しません(取り外されましたか?)。"},
                     {}},
        EarlyEndCase{"EepromPortDoesNotOpen", {}, "/nonexistent/tavrin-port", IDC_BUTTON_PROGRAM_EEPROM, false,
                     {"デバイスとの通信ができません。\n\n/nonexistent/tavrin-port: "
                      "デバイスが存在しません(取り外されましたか?)。"},
                     {}},
        EarlyEndCase{"FlashFileGoneSinceChosen", {}, "", IDC_BUTTON_PROGRAM_FLASH, true,
                     {"ファイルを開くことができません。"}, {}},
        EarlyEndCase{"EepromFileGoneSinceChosen", {}, "", IDC_BUTTON_PROGRAM_EEPROM, true,
                     {"ファイルを開くことができません。"}, {}}),
    CaseName());

// The one end-to-end time-out in real time: timer 1 counts the 3 seconds.
TEST(WindowRunRealTime, SilentBoardTimesOutWhenTheCountdownRunsOut) {
    BoardWindow w("mega88", {"--silent-at", "1"}, "");
    DialogAnswerer answers;
    ProgressWatch watch;
    // Both start at values that the checks below reject, so a message that never appears cannot
    // pass as a correct one.
    int timeoutAtBox = -1;
    bool enabledAtBox = true;
    w.run.Run([&](CQuellmarkDlg& d) {
        answers.onBox = [&](const DialogAnswerer::Box&) {
            // Copied while the box is up, because the window is enabled again by the time the
            // click returns.
            timeoutAtBox = d.m_nTimeout;
            enabledAtBox = d.IsEnabled();
        };
        d.m_strFlashFile = w.HexFile("image.hex", Bytes(64));
        Click(d, IDC_BUTTON_PROGRAM_FLASH);
        EXPECT_TRUE(d.IsEnabled());
        EXPECT_EQ(d.m_bBusy, 0);
        EXPECT_EQ(d.m_link.Kind(), LINK_NONE);
    });
    EXPECT_EQ(answers.Texts(), std::vector<std::string>{"ブートローダからの応答がありません。"});
    EXPECT_EQ(answers.boxes.at(0).icon, wxICON_WARNING);
    EXPECT_EQ(timeoutAtBox, 0);
    EXPECT_FALSE(enabledAtBox);
    EXPECT_TRUE(watch.shown.empty());
    // A single line: identification is not repeated while the countdown runs.
    EXPECT_EQ(w.PcLines(), std::vector<std::string>{kIdentify});
}
