// A run through the window of the Windows build on a COM entry, started by
// tests/windows (WindowsWindowTest) under Wine with the entry's port led to
// a virtual board: the Flash file named by TAVRIN_WINDOW_FILE is chosen and
// programmed through COM entry TAVRIN_WINDOW_COM with page erase, as a person
// would with the window's list and buttons. The Linux side checks the board.
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/Resource.h"
#include "tests/support/gui/GuiSupport.h"

namespace {

int EntryNamed(wxChoice* list, const std::string& name) {
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).utf8_string() == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(WindowComRun, ProgramsTheFlashFileThroughTheComEntry) {
    const char* com = std::getenv("TAVRIN_WINDOW_COM");
    const char* file = std::getenv("TAVRIN_WINDOW_FILE");
    ASSERT_TRUE(com && file) << "started by tests/windows with TAVRIN_WINDOW_COM and TAVRIN_WINDOW_FILE";
    DialogAnswerer answers;
    WindowRun run;
    run.dir.Write("Kelvane.ini", std::string("[Setting]\nFlashErase=0\nFlashFile=") + file + "\n");
    bool enabledAfter = false;
    run.Run([&](CQuellmarkDlg& d) {
        const int entry = EntryNamed(d.m_comboCommDevice, com);
        ASSERT_GE(entry, 0) << com;
        Choose(d.m_comboCommDevice, entry);
        ASSERT_TRUE(d.m_buttonProgramFlash->IsEnabled());
        Click(d, IDC_BUTTON_PROGRAM_FLASH);
        enabledAfter = d.IsEnabled() && d.m_link.Kind() == LINK_NONE;
    });
    EXPECT_EQ(answers.Texts(), std::vector<std::string>{"プログラミング終了"});
    EXPECT_TRUE(enabledAfter) << "the window is given back and the link closed";
}
