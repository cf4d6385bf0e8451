// The switch-port dialog: its lists, its result, and the main window's
// "設定..." button that shows it and sends the choice to the board.
#include <gtest/gtest.h>

#include "app/Resource.h"
#include "app/CSetCheckPort.h"
#include "tests/support/gui/BoardWindow.h"

namespace {

// Keeps the order of the list, so a comparison with the tables below checks the positions as well
// as the texts.
std::vector<std::string> Entries(const wxChoice* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}

// The position here is the board's entry number: the dialog's result carries that number plus one
// above the low 16 bits, so reordering the names changes the expected results.
const std::vector<std::string> kBoards = {"ZQ-KV mega88", "ZQ-KV mega168", "ZQ-KV mega328", "ZQ-KV mega128"};
const std::vector<std::string> kMegaPorts = {"PB5", "PD2"};
const std::vector<std::string> kMega128Ports = {"PB7", "PD7", "PE7", "PG4"};

// Runs the dialog modally; `drive` works it from inside its loop and must end it.
int RunModal(CSetCheckPort& dialog, const std::function<void(CSetCheckPort&)>& drive) {
    // Queued before ShowModal, which does not return until the dialog ends; the modal loop then
    // runs the call. Capturing by reference holds because both objects outlive that loop. A drive
    // that fails to end the dialog leaves the test hanging here.
    dialog.CallAfter([&dialog, &drive] { drive(dialog); });
    return dialog.ShowModal();
}

}  // namespace

TEST(SwitchPortDialog, ListsTheBoardsAndPreselectsFromTheDevice) {
    // Devices -1, 0 and 1 all preselect entry 0; from 2 on the entry is the device minus one, so
    // device 4 gives entry 3. The preselected port is the last of the board's list: index 1 of
    // two, or 3 of four.
    const struct {
        int device;
        int entry;
        const std::vector<std::string>* ports;
        int port;
    } cases[] = {{-1, 0, &kMegaPorts, 1}, {0, 0, &kMegaPorts, 1}, {1, 0, &kMegaPorts, 1},
                 {2, 1, &kMegaPorts, 1},  {3, 2, &kMegaPorts, 1}, {4, 3, &kMega128Ports, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("m_nDevice " + std::to_string(c.device));
        CSetCheckPort dialog(nullptr, c.device);
        EXPECT_EQ(dialog.GetTitle().utf8_string(), "ブートローダ設定");
        EXPECT_EQ(Entries(dialog.m_comboDevice), kBoards);
        EXPECT_EQ(dialog.m_comboDevice->GetSelection(), c.entry);
        EXPECT_EQ(Entries(dialog.m_comboPort), *c.ports);
        EXPECT_EQ(dialog.m_comboPort->GetSelection(), c.port);
    }
}

TEST(SwitchPortDialog, ChangingTheBoardRefillsThePorts) {
    CSetCheckPort dialog(nullptr, 1);
    // Goes from two ports to four and back. Each refill must select the last port of the new list,
    // since index 3 (PG4) does not exist among the two ports that return with entry 2.
    Choose(dialog.m_comboDevice, 3);
    EXPECT_EQ(Entries(dialog.m_comboPort), kMega128Ports);
    EXPECT_EQ(dialog.m_comboPort->GetStringSelection(), "PG4");
    Choose(dialog.m_comboDevice, 2);
    EXPECT_EQ(Entries(dialog.m_comboPort), kMegaPorts);
    EXPECT_EQ(dialog.m_comboPort->GetStringSelection(), "PD2");
}

TEST(SwitchPortDialog, SetEndsWithThePortAndTheBoardPlusOneAbove) {
    // The result is (entry + 1) * 0x10000 + port: entry 2 with port 1 gives 0x30001. Without the
    // plus one, entry 0 with port 0 would give 0, the same as a cancelled dialog.
    const struct {
        int entry, port, result;
    } cases[] = {{0, 0, 0x10000}, {0, 1, 0x10001}, {2, 1, 0x30001}, {3, 0, 0x40000}, {3, 3, 0x40003}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + "/" + std::to_string(c.port));
        CSetCheckPort dialog(nullptr, 0);
        const int result = RunModal(dialog, [&c](CSetCheckPort& dlg) {
            // The board comes first, because changing it refills the ports and selects the last
            // one, which would overwrite a port chosen earlier.
            Choose(dlg.m_comboDevice, c.entry);
            Choose(dlg.m_comboPort, c.port);
            Click(dlg, IDC_BUTTON_SET);
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST(SwitchPortDialog, CancelAndCloseEndWithZero) {
    const std::function<void(CSetCheckPort&)> ends[] = {
        [](CSetCheckPort& dlg) { Click(dlg, IDC_BUTTON_CANCEL); },
        [](CSetCheckPort& dlg) { dlg.Close(); },
    };
    for (const auto& end : ends) {
        // Device 4 preselects a board and a port, so a 0 shows that the selection does not leak
        // into the result.
        CSetCheckPort dialog(nullptr, 4);
        EXPECT_EQ(RunModal(dialog, end), 0);
    }
}

TEST(SwitchPortDialog, EnterAndEscDoNothing) {
    CSetCheckPort dialog(nullptr, 2);
    bool stillOpen = false;
    const int result = RunModal(dialog, [&stillOpen](CSetCheckPort& dlg) {
        PressKey(dlg, WXK_ESCAPE);
        PressKey(dlg, WXK_RETURN);
        // wxWidgets by default ends a dialog on these standard ids, and Esc and Enter are normally
        // turned into them, so they are tried directly as well as through the keys.
        Click(dlg, wxID_CANCEL);
        Click(dlg, wxID_OK);
        Yield();
        // Sampled inside the loop, since the result alone proves nothing: a dialog ended early by
        // Esc could return 0 just like the cancel button below, which is what finally ends it.
        stillOpen = dlg.IsModal() && dlg.IsShown();
        Click(dlg, IDC_BUTTON_CANCEL);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 0);
}

TEST(SwitchPortDialog, MainWindowPassesItsDeviceAndACancelSendsNothing) {
    BoardWindow w("mega88", {}, "");
    DialogAnswerer answers;
    std::vector<std::pair<std::string, std::string>> shownWith;  // board, port
    // Stands in for the modal run: the selection is read from the built dialog and the returned 0
    // is what the main window gets, as after a cancel.
    answers.other = [&shownWith](wxDialog* dialog) {
        auto& ports = dynamic_cast<CSetCheckPort&>(*dialog);
        shownWith.emplace_back(ports.m_comboDevice->GetStringSelection().utf8_string(),
                               ports.m_comboPort->GetStringSelection().utf8_string());
        return 0;
    };
    w.run.Run([](CQuellmarkDlg& d) {
        ASSERT_EQ(d.m_nDevice, 0);  // COM1 selected
        Click(d, IDC_BUTTON_SETUP);
        // Set directly between the two clicks, so the second dialog must take its preselection
        // from the current value: mega128 and PG4 instead of mega88 and PD2.
        d.m_nDevice = 4;
        Click(d, IDC_BUTTON_SETUP);
        EXPECT_TRUE(d.IsEnabled());
        EXPECT_EQ(d.m_bBusy, 0);
    });
    EXPECT_EQ(shownWith, (std::vector<std::pair<std::string, std::string>>{{"ZQ-KV mega88", "PD2"},
                                                                            {"ZQ-KV mega128", "PG4"}}));
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(w.PcLines().empty());
}

TEST(SwitchPortDialog, SetButtonSendsThePortIndexAndReportsTheBoardsAnswer) {
    // Board bytes 11-20 answer the switch-port command; byte 18 is its byte 7.
    const struct {
        const char* what;
        // The failing case replaces one byte of the board's answer; the command itself still goes
        // out in full.
        std::vector<std::string> options;
        int port;
        std::string sent;
        std::string box;
    } cases[] = {
        {"done", {}, 0, "PC 28 00", "設定終了"},
        {"failed", {"--wrong-byte", "18:35"}, 1, "PC 28 01", "設定失敗"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWindow w("mega88", c.options, "");
        DialogAnswerer answers;
        answers.other = [&c](wxDialog* dialog) {
            // The choice is queued because the dialog's loop has not started yet; it runs once the
            // returned wxID_NONE has led to the modal showing.
            dialog->CallAfter([dialog, &c] {
                auto& ports = dynamic_cast<CSetCheckPort&>(*dialog);
                Choose(ports.m_comboPort, c.port);
                Click(ports, IDC_BUTTON_SET);
            });
            return static_cast<int>(wxID_NONE);  // shown modally after all
        };
        w.run.Run([](CQuellmarkDlg& d) {
            Click(d, IDC_BUTTON_SETUP);
            EXPECT_TRUE(d.IsEnabled());
            EXPECT_EQ(d.m_bBusy, 0);
            EXPECT_EQ(d.m_link.Kind(), LINK_NONE);
        });
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{c.box});
        EXPECT_EQ(answers.boxes.at(0).icon, wxICON_INFORMATION);
        // Identification precedes the command, whose last byte is the port index alone; the
        // board's part of the result is not sent. The failed case shows the same two lines, so a
        // bad answer causes no second attempt.
        EXPECT_EQ(w.PcLines(), (std::vector<std::string>{"PC 2A 42 54 4C 44", c.sent}));
    }
}
