// The progress window: on its own, and during Flash and EEPROM runs from the
// main window's buttons against the virtual board.
#include <gtest/gtest.h>

#include "app/Resource.h"
#include "tests/support/gui/BoardWindow.h"
#include "tests/support/gui/ProgressWatch.h"

namespace {

// Every way a person could try to dismiss the window.
void TryToDismiss(CProgressDlg& dialog, bool& closeRefused) {
    // Close returns false when the window vetoes it. The keys and clicks give no such answer, so
    // the caller must check afterwards that the dialog is still shown and still live.
    closeRefused = !dialog.Close();
    PressKey(dialog, WXK_ESCAPE);
    PressKey(dialog, WXK_RETURN);
    Click(dialog, wxID_CANCEL);
    Click(dialog, wxID_OK);
}

}  // namespace

// The percentage is cut, not rounded: 999 of 1000 is 99.9 and shows 99%, and 31680 of 31744, one
// 64-byte page short of the end, is 99.8 and shows 99% too. 100% thus appears only when everything
// is done.
TEST(ProgressDialog, ShowsTheTruncatedPercentAndTheBarAtThePosition) {
    const struct {
        int total, position;
        const char* text;
    } cases[] = {{3, 1, "33%"}, {1000, 999, "99%"}, {320, 320, "100%"}, {320, 0, "0%"}, {31744, 31680, "99%"}};
    FtdiBoards ftdi;
    DialogAnswerer answers;
    WindowRun run;
    run.Run([&](CQuellmarkDlg& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            std::unique_ptr<ProgressDisplay> display = d.CreateProgressDlg(c.total, "FLASH");
            const std::vector<CProgressDlg*> live = LiveProgressDialogs();
            ASSERT_EQ(live.size(), 1u);
            // The label stays empty until the first SetProgress; it does not start at 0%.
            EXPECT_EQ(live[0]->m_percent->GetLabel(), "");
            display->SetProgress(c.position);
            EXPECT_EQ(live[0]->m_percent->GetLabel().utf8_string(), c.text);
            EXPECT_EQ(live[0]->m_progress->GetRange(), c.total);
            EXPECT_EQ(live[0]->m_progress->GetValue(), c.position);
            // The display owns the dialog: releasing it takes the dialog off the live list at
            // once, while the window object itself may wait for the pending deletions handled
            // after the loop.
            display.reset();
            EXPECT_TRUE(LiveProgressDialogs().empty());
        }
        DeletePendingWindows();
        EXPECT_EQ(ProgressDialogCount(), 0u);
    });
}

// Checks the dialog's style and place first, then that no attempt to dismiss it works. Only
// releasing the display takes it away.
TEST(ProgressDialog, IsAModelessWindowOverTheMainWindowThatNothingDismisses) {
    FtdiBoards ftdi;
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        // A run over nothing makes it with a total of 0 and never updates it.
        std::unique_ptr<ProgressDisplay> display = d.CreateProgressDlg(0, "EEPROM");
        const std::vector<CProgressDlg*> live = LiveProgressDialogs();
        ASSERT_EQ(live.size(), 1u);
        CProgressDlg& dialog = *live[0];
        EXPECT_EQ(dialog.GetTitle(), "EEPROM");
        // With a total of 0 there is no percentage to form, so the label has to stay empty.
        EXPECT_EQ(dialog.m_percent->GetLabel(), "");
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_FALSE(dialog.IsModal());
        EXPECT_EQ(dialog.GetParent(), &d);
        EXPECT_TRUE(dialog.HasFlag(wxSTAY_ON_TOP));
        // Without a close box and a system menu the title bar offers no way to close the dialog.
        EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
        EXPECT_FALSE(dialog.HasFlag(wxSYSTEM_MENU));
        // Both centres are in screen coordinates, as the two windows have no common origin
        // otherwise. The tolerance takes up the halving of odd sizes.
        const wxPoint centre = dialog.GetScreenRect().GetPosition() + dialog.GetSize() / 2;
        const wxPoint ownerCentre = d.GetScreenRect().GetPosition() + d.GetSize() / 2;
        EXPECT_NEAR(centre.x, ownerCentre.x, 2);
        EXPECT_NEAR(centre.y, ownerCentre.y, 2);

        bool closeRefused = false;
        TryToDismiss(dialog, closeRefused);
        Yield();
        EXPECT_TRUE(closeRefused);
        EXPECT_EQ(LiveProgressDialogs().size(), 1u);
        EXPECT_TRUE(dialog.IsShown());
        display.reset();
        DeletePendingWindows();
        EXPECT_EQ(ProgressDialogCount(), 0u);
    });
}

// One successful run for each memory. The settings choose page erase for Flash and overwrite for
// EEPROM.
TEST(ProgressDialog, RunsShowItWithTheMemorysNameAndDeleteItOnSuccess) {
    const struct {
        const char* caption;
        int button;
        uint32_t bytes;
    } cases[] = {{"FLASH", IDC_BUTTON_PROGRAM_FLASH, 320}, {"EEPROM", IDC_BUTTON_PROGRAM_EEPROM, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        BoardWindow w("mega88", {}, "FlashErase=2\nEepromErase=0\n");
        DialogAnswerer answers;
        ProgressWatch watch;
        w.run.Run([&](CQuellmarkDlg& d) {
            const std::string path = w.HexFile("image.hex", Bytes(c.bytes));
            // Both fields get the same file, so it is the button alone that decides which memory
            // is written.
            d.m_strFlashFile = d.m_strEepromFile = path;
            Click(d, c.button);
            // Click returns when the run is over, so the window must be usable again here, with no
            // need to wait.
            EXPECT_TRUE(d.IsEnabled());
            EXPECT_EQ(d.m_bBusy, 0);
            DeletePendingWindows();
            EXPECT_EQ(ProgressDialogCount(), 0u);
        });
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{"プログラミング終了"});
        EXPECT_EQ(watch.Captions(), std::vector<std::string>{c.caption});
        // One dialog for the whole run, made once and deleted once. The main window was disabled
        // while it appeared, which keeps a second operation from being started.
        ASSERT_EQ(watch.shown.size(), 1u);
        EXPECT_FALSE(watch.shown[0].ownerEnabled);
        EXPECT_EQ(watch.deleted.size(), 1u);
        const std::vector<uint8_t> memory = c.button == IDC_BUTTON_PROGRAM_FLASH ? w.board.Flash() : w.board.Eeprom();
        const std::map<uint32_t, uint8_t> written = Bytes(c.bytes);
        // Compares what the board now holds with the image byte by byte. It stops at the first
        // difference, as a wrong page would otherwise report every byte.
        for (const auto& [address, value] : written) ASSERT_EQ(memory.at(address), value) << address;
    }
}

namespace {

// A run that fails part of the way through, and what the progress dialog shows at that moment.
struct MidRunCase {
    const char* what;
    // Options for the virtual board that make it go wrong at a chosen page, block or answer byte.
    std::vector<std::string> boardOptions;
    int button;
    uint32_t bytes;
    std::string caption;
    // The label trails the piece in work: a Flash run failing on the third of five pages, at 0x80,
    // shows 64 of 320 bytes, 20%, and an EEPROM run failing on the last of four blocks shows 32 of
    // 64, 50%.
    std::string percent;  // when the board's answer went wrong
    std::vector<std::string> boxes;
};

void PrintTo(const MidRunCase& c, std::ostream* out) { *out << c.what; }

class ProgressDialogFailure : public ::testing::TestWithParam<MidRunCase> {};

}  // namespace

// The state is taken while the error box is open, from inside onBox, because the dialog is gone by
// the time Click returns.
TEST_P(ProgressDialogFailure, MessageComesOverTheDialogWhichIsThenDeleted) {
    const MidRunCase& c = GetParam();
    BoardWindow w("mega88", c.boardOptions, "FlashErase=2\nEepromErase=0\n");
    DialogAnswerer answers;
    ProgressWatch watch;
    // The starting values are the opposite of what is expected below, so the test also fails when
    // no box opens or no dialog is live behind it.
    struct {
        size_t live = 0;
        std::string caption, percent;
        bool ownerEnabled = true, closeRefused = false, stillShown = false;
    } atBox;
    w.run.Run([&](CQuellmarkDlg& d) {
        answers.onBox = [&](const DialogAnswerer::Box&) {
            // The box is already in the list when onBox is called, so the first one sees a size of
            // 1. Later boxes must not overwrite what it recorded.
            if (answers.boxes.size() > 1) return;
            const std::vector<CProgressDlg*> live = LiveProgressDialogs();
            atBox.live = live.size();
            if (live.empty()) return;
            atBox.caption = live[0]->GetTitle().utf8_string();
            atBox.percent = live[0]->m_percent->GetLabel().utf8_string();
            atBox.ownerEnabled = d.IsEnabled();
            // Tried with the error box open on top: even then the dialog must refuse and stay.
            TryToDismiss(*live[0], atBox.closeRefused);
            atBox.stillShown = live[0]->IsShown() && LiveProgressDialogs().size() == 1;
        };
        const std::string path = w.HexFile("image.hex", Bytes(c.bytes));
        d.m_strFlashFile = d.m_strEepromFile = path;
        Click(d, c.button);
        EXPECT_TRUE(d.IsEnabled());
        EXPECT_EQ(d.m_bBusy, 0);
        // A failed run must also close the link, or the port would stay taken for the next one.
        EXPECT_EQ(d.m_link.Kind(), LINK_NONE);
        DeletePendingWindows();
        EXPECT_EQ(ProgressDialogCount(), 0u);
    });
    EXPECT_EQ(answers.Texts(), c.boxes);
    EXPECT_EQ(atBox.live, 1u);
    EXPECT_EQ(atBox.caption, c.caption);
    EXPECT_EQ(atBox.percent, c.percent);
    EXPECT_FALSE(atBox.ownerEnabled);
    EXPECT_TRUE(atBox.closeRefused);
    EXPECT_TRUE(atBox.stillShown);
    EXPECT_EQ(watch.shown.size(), 1u);
    EXPECT_EQ(watch.deleted.size(), 1u);
}

// mega88 pages are 64 bytes: five pages of Flash, four 16-byte EEPROM blocks.
INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressDialogFailure,
    ::testing::Values(
        MidRunCase{"FlashVerifyErrorOnTheThirdPage", {"--verify-error-page", "0x80"}, IDC_BUTTON_PROGRAM_FLASH, 320,
                   "FLASH", "20%", {"ベリファイエラー(1)"}},
        // Board bytes 1-10 answer the identification, 11-13 the first page.
        MidRunCase{"FlashWrongAcknowledgementOnTheThirdPage", {"--wrong-byte", "17:00"}, IDC_BUTTON_PROGRAM_FLASH,
                   320, "FLASH", "20%", {"通信エラー(2-00)"}},
        MidRunCase{"EepromVerifyErrorOnTheFourthBlock", {"--verify-error-block", "0x30"},
                   IDC_BUTTON_PROGRAM_EEPROM, 64, "EEPROM", "50%", {"ベリファイエラー(2)"}}),
    CaseName());
