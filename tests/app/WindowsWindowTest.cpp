// What the window has only on Windows: the About item in the real system
// menu, and the caption and fonts as the system shows them.
#include <wx/msw/wrapwin.h>  // windows.h as wxWidgets includes it (winsock2.h first)

#include <gtest/gtest.h>

#include "app/Resource.h"
#include "res/Version.h"
#include "tests/support/gui/GuiSupport.h"

namespace {

std::string MenuText(HMENU menu, int position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return wxString(text).utf8_string();
}

std::string WindowText(HWND hwnd) {
    wchar_t text[128] = {};
    GetWindowTextW(hwnd, text, 128);
    return wxString(text).utf8_string();
}

}  // namespace

TEST(WindowsWindow, TheSystemMenuEndsWithTheAboutItemWhichOpensTheAboutBox) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([&answers](CQuellmarkDlg& d) {
        HWND hwnd = static_cast<HWND>(d.GetHandle());
        HMENU menu = GetSystemMenu(hwnd, FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = GetMenuItemCount(menu);
        ASSERT_GE(count, 3);
        MENUITEMINFOW separator{};
        separator.cbSize = sizeof separator;
        separator.fMask = MIIM_FTYPE;
        ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(count - 2), TRUE, &separator));
        EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
        EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
        EXPECT_EQ(MenuText(menu, count - 1), IDS_ABOUTBOX);
        // The system's own items are still there before ours.
        EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));

        // Chosen as the system sends it.
        SendMessageW(hwnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        ASSERT_EQ(answers.otherTitles.size(), 1u);
        EXPECT_EQ(answers.otherTitles[0], "バージョン情報 Tavrin");

        // A right click on the window offers no second copy of the item.
        wxContextMenuEvent click(wxEVT_CONTEXT_MENU, d.GetId(), d.GetScreenPosition() + wxPoint(5, 5));
        click.SetEventObject(&d);
        d.GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(answers.otherTitles.size(), 1u);
    });
}

TEST(WindowsWindow, TheCaptionNamesTheVersionAndTheProcessorAndTheFontIsTheTemplates) {
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        EXPECT_EQ(WindowText(static_cast<HWND>(d.GetHandle())), "AVR Tavrin Ver." TAVRIN_VERSION " (x64)");
        EXPECT_EQ(d.GetFont().GetFaceName(), "MS UI Gothic");
        EXPECT_EQ(d.GetFont().GetPointSize(), 10);
    });
}
