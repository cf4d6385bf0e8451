/*
 * Runs the main window through its start, its stored settings, keys, closing, the countdown and
 * its message boxes. Each test has a DialogAnswerer in place before Run, since a box can open
 * while the window starts, and puts a Kelvane.ini into run.dir when it needs stored settings. Run
 * hands the open window to the function given to it, which reads controls and fields directly and
 * sends events to the window's handler. What closing leaves behind, the result and the written
 * settings, is checked after Run has returned.
 */
#include <chrono>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include "app/Resource.h"
#include "tests/support/gui/GuiSupport.h"
#include "tests/support/LineEnds.h"

namespace {

// The id must belong to a radio button of this window: the cast is unchecked, and FindWindow
// returns null for an id it does not find.
bool Checked(CQuellmarkDlg& d, int id) {
    return static_cast<wxRadioButton*>(d.FindWindow(id))->GetValue();
}

// Yields between the checks so that timers and events can run. It gives up silently after ms
// milliseconds, so the caller has to test the condition again itself.
void WaitFor(const std::function<bool()>& done, int ms = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) Yield(1);
}

}  // namespace

// No Kelvane.ini is written here, so the values are the built-in ones. Both program buttons are
// disabled because neither group has a file.
TEST(MainWindow, StartsCentredWithDefaultsWhenThereIsNoSettingsFile) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        EXPECT_EQ(d.GetTitle().utf8_string(), "AVR Tavrin Ver.1.1.0.1 (x64)");
        EXPECT_TRUE(Checked(d, IDC_RADIO_FLASH_FULL_ERASE));
        EXPECT_FALSE(Checked(d, IDC_RADIO_FLASH_PAGE_ERASE));
        EXPECT_FALSE(Checked(d, IDC_RADIO_FLASH_OVERWRITE));
        EXPECT_TRUE(Checked(d, IDC_RADIO_EEPROM_OVERWRITE));
        EXPECT_FALSE(Checked(d, IDC_RADIO_EEPROM_FULL_ERASE));
        EXPECT_EQ(d.m_editFlashFile->GetValue(), "");
        EXPECT_EQ(d.m_editEepromFile->GetValue(), "");
        EXPECT_FALSE(d.m_buttonProgramFlash->IsEnabled());
        EXPECT_FALSE(d.m_buttonProgramEeprom->IsEnabled());
        EXPECT_FALSE(d.m_checkRunFromReset->GetValue());
        // These are the numbers behind the radio buttons checked above: 1 is the full erase for
        // Flash, 0 the overwrite for EEPROM.
        EXPECT_EQ(d.m_nFlashErase, 1);
        EXPECT_EQ(d.m_nEepromErase, 0);
        EXPECT_EQ(d.m_nTimeout, 0);
        // Centred on the display's work area.
        const wxRect area = wxDisplay(&d).GetClientArea();
        const wxRect r = d.GetRect();
        // The halves are integers: a window 501 wide in an area 1920 wide starts at 1419 / 2 =
        // 709. The tolerance of 2 pixels takes up such rounding.
        EXPECT_NEAR(r.x, area.x + (area.width - r.width) / 2, 2);
        EXPECT_NEAR(r.y, area.y + (area.height - r.height) / 2, 2);
    });
    EXPECT_TRUE(answers.boxes.empty());
}

// Values outside the list stay in the fields as read, and only the buttons differ: Flash 7 checks
// none of its three, while EEPROM 5 shows as overwrite. What the window shows and what it holds
// can thus disagree until a click.
TEST(MainWindow, StoredEraseModesOutsideTheListedValues) {
    DialogAnswerer answers;
    WindowRun run;
    run.dir.Write("Kelvane.ini", "[Setting]\nFlashErase=7\nEepromErase=5\n");
    run.Run([](CQuellmarkDlg& d) {
        EXPECT_FALSE(Checked(d, IDC_RADIO_FLASH_PAGE_ERASE));
        EXPECT_FALSE(Checked(d, IDC_RADIO_FLASH_FULL_ERASE));
        EXPECT_FALSE(Checked(d, IDC_RADIO_FLASH_OVERWRITE));
        EXPECT_TRUE(Checked(d, IDC_RADIO_EEPROM_OVERWRITE));
        EXPECT_EQ(d.m_nFlashErase, 7);
        EXPECT_EQ(d.m_nEepromErase, 5);
        // A click sets the mode.
        wxCommandEvent click(wxEVT_RADIOBUTTON, IDC_RADIO_FLASH_PAGE_ERASE);
        // The event goes straight to the handler, so the change from 7 to 2 comes from the handler
        // and not from the state of the control.
        d.GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(d.m_nFlashErase, 2);
    });
}

// A position counts only when both values are stored. The second run has just PosLeft, so x must
// be the centred value and not the stored 40.
TEST(MainWindow, StoredPositionIsUsedAndOneMissingValueCentres) {
    DialogAnswerer answers;
    {
        WindowRun run;
        run.dir.Write("Kelvane.ini", "[Setting]\nPosLeft=40\nPosTop=30\n");
        run.Run([](CQuellmarkDlg& d) { EXPECT_EQ(d.GetPosition(), wxPoint(40, 30)); });
    }
    {
        WindowRun run;
        run.dir.Write("Kelvane.ini", "[Setting]\nPosLeft=40\n");
        run.Run([](CQuellmarkDlg& d) {
            const wxRect area = wxDisplay(&d).GetClientArea();
            EXPECT_NEAR(d.GetPosition().x, area.x + (area.width - d.GetSize().x) / 2, 2);
        });
    }
}

// A wxDialog by default turns Esc into wxID_CANCEL and Enter into its default button, either of
// which would end the window during normal typing.
TEST(MainWindow, EnterAndEscDoNothing) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        // The simulator sends real key strokes to whatever has the focus, so the window is raised,
        // an edit focused and the events handled before the first key.
        d.Raise();
        d.m_editFlashFile->SetFocus();
        Yield();
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
        keys.Char(WXK_RETURN);
        Yield(40);
        EXPECT_TRUE(d.IsModal());
        EXPECT_TRUE(d.IsShown());
        // Neither command ends the window when sent directly either.
        for (int id : {wxID_OK, wxID_CANCEL}) {
            wxCommandEvent command(wxEVT_BUTTON, id);
            d.GetEventHandler()->ProcessEvent(command);
        }
        EXPECT_TRUE(d.IsModal());
    });
    EXPECT_EQ(run.Result(), 0);
}

// The path is set in the field and not in the edit, which shows that the file takes it from
// m_strFlashFile. FlashErase=1 is the untouched default, EepromErase=1 comes from the click, and
// an empty path still gets its key.
TEST(MainWindow, CloseStopsTheTimerAndWritesTheSettingsInKeyOrder) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        d.Move(50, 60);
        // Lets the move take effect before closing reads the position.
        Yield();
        wxCommandEvent click(wxEVT_RADIOBUTTON, IDC_RADIO_EEPROM_FULL_ERASE);
        d.GetEventHandler()->ProcessEvent(click);
        d.m_strFlashFile = "/tmp/f.hex";
        d.Close();
    });
    EXPECT_EQ(run.Result(), 0);
    EXPECT_EQ(TempDir::Read(run.Ini()),
              WithLineEnds("[Setting]\nPosLeft=50\nPosTop=60\nFlashErase=1\nEepromErase=1\nFlashFile=/tmp/f.hex\n"
                           "EEPROMFile=\n",
                           kSystemLineEnds));
}

// Three ticks take about 300 ms, well inside the 2 s WaitFor allows. The second check covers ticks
// that come after zero, which must not take the count to -1.
TEST(MainWindow, CountdownTicksEvery100msAndStopsAtZero) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        d.m_nTimeout = 3;
        WaitFor([&d] { return d.m_nTimeout == 0; });
        EXPECT_EQ(d.m_nTimeout, 0);
        Yield(40);  // 200 ms more: it stays at 0
        EXPECT_EQ(d.m_nTimeout, 0);
    });
}

// The busy state is set by hand, so the close arrives as it would in the middle of an operation.
// It must be remembered, not dropped.
TEST(MainWindow, CloseWhileBusyIsCarriedOutWhenTheOperationEnds) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        d.m_bBusy = 1;
        d.EnableMainWindow(false);
        d.Close();
        Yield();
        EXPECT_TRUE(d.IsModal());  // held back while busy
        EXPECT_FALSE(std::ifstream("Kelvane.ini").good());
        // Undoes the busy state first, so that the click below starts an ordinary operation.
        d.EnableMainWindow(true);
        d.m_bBusy = 0;
        // The Flash button's operation ends at once (no file chosen) and then
        // carries out the held close.
        wxCommandEvent click(wxEVT_BUTTON, IDC_BUTTON_PROGRAM_FLASH);
        d.GetEventHandler()->ProcessEvent(click);
        EXPECT_FALSE(d.IsShown());  // ended: hidden at once, its loop unwinds after this handler
    });
    // The settings are written on closing, so the file shows that the held close went all the way.
    EXPECT_TRUE(std::ifstream(run.Ini()).good());
}

TEST(MainWindow, AboutBoxComesFromTheMenuItem) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([&answers](CQuellmarkDlg& d) {
        wxCommandEvent menu(wxEVT_MENU, IDM_ABOUTBOX);
        d.GetEventHandler()->ProcessEvent(menu);
        // The About box is modal, so its title has been recorded by the time ProcessEvent returns.
        ASSERT_EQ(answers.otherTitles.size(), 1u);
        EXPECT_EQ(answers.otherTitles[0], "バージョン情報 Tavrin");
    });
}

// Each ShowMessage returns once its box is answered, so the boxes are recorded in the order of the
// calls.
TEST(MainWindow, MessageBoxesCarryTheApplicationTitleAndIcon) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        d.ShowMessage("プログラミング終了", MessageIcon::Information, {MessageCode::Done});
        d.ShowMessage("line 247: ドライバ呼び出しエラー(4)", MessageIcon::Error, {MessageCode::LinkError});
        d.ShowMessage("チェックサムエラー", MessageIcon::Warning, {MessageCode::FileChecksum});
    });
    ASSERT_EQ(answers.boxes.size(), 3u);
    EXPECT_EQ(answers.boxes[0].caption, "Tavrin");
    EXPECT_EQ(answers.boxes[0].icon, wxICON_INFORMATION);
    EXPECT_EQ(answers.boxes[1].icon, wxICON_ERROR);
    EXPECT_EQ(answers.boxes[2].icon, wxICON_WARNING);
    EXPECT_EQ(answers.boxes[0].text, "プログラミング終了");
}

TEST(MainWindow, AMessageShowsAPathThatIsNoUtf8) {
    // The open failure names the device of a [Ports] entry: bytes as stored.
    const std::string text = "デバイスとの通信ができません。\r\n/dev/tty\xFF\xFE";
    DialogAnswerer answers;
    WindowRun run;
    run.Run([&text](CQuellmarkDlg& d) { d.ShowMessage(text, MessageIcon::Warning, {MessageCode::OpenFailed}); });
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(BytesShown(wxString::FromUTF8(answers.boxes[0].text)), text);
}
