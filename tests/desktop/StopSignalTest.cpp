// Tavrin asked to stop by a signal (SIGTERM, as a desktop session or a
// service manager sends it) while something of its own waits for a person:
// that dialog or menu closes, the window closes as at a close request (the
// settings are written), the process ends and a new copy can start. The
// program runs as a process of its own under the window manager, and the
// dialogs are opened as a person opens them, with the pointer and the keys.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <string>

#include <wx/filedlg.h>

#include "app/Resource.h"
#include "res/Version.h"
#include "tests/desktop/ScreenInput.h"
#include "tests/desktop/WindowManager.h"
#include "tests/support/gui/BoardWindow.h"
#include "tests/support/gui/WindowProcess.h"

namespace {

const std::string kMainTitle = std::string(kMainCaption) + " (x64)";
// Where the settings put the window's frame: once it stands there, the window
// is on the screen and its controls are where the layout says.
constexpr int kLeft = 200;
constexpr int kTop = 150;
const std::string kPlaced = "[Setting]\nPosLeft=" + std::to_string(kLeft) + "\nPosTop=" + std::to_string(kTop) +
                            "\nFlashErase=2\n";
// Bounds for what takes a fraction of a second; far above it, so that only a
// process that hangs fails.
constexpr int kBoundMs = 10000;

bool Placed(const WindowManagerView& wm) {
    int x = -1, y = -1;
    return wm.FrameOrigin(kMainTitle, x, y) && x == kLeft && y == kTop;
}

bool Titled(const WindowManagerView& wm, const std::string& title) {
    const std::vector<std::string> titles = wm.StackingTitles();
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

bool Within(const std::function<bool()>& done) {
    WaitUntil(done, kBoundMs);
    return done();
}

// Where on the screen a person clicks the control `id` of the running
// window: its client corner, from the window manager, plus the control's
// centre in a window built here (never shown) by the same code, with the
// same fonts on the same display.
wxPoint OnScreen(const WindowManagerView& wm, int id) {
    int x = 0, y = 0;
    wm.ClientOrigin(kMainTitle, x, y);
    CQuellmarkDlg layout;
    const wxRect control = layout.FindWindow(id)->GetRect();
    return {x + control.x + control.width / 2, y + control.y + control.height / 2};
}

// The context menu: a right click on the window beside its controls.
void OpenContextMenu(const WindowManagerView& wm, const ScreenInput& input) {
    int x = 0, y = 0;
    wm.ClientOrigin(kMainTitle, x, y);
    input.Click(x + 4, y + 4, 3);
}

void ClickControl(const WindowManagerView& wm, const ScreenInput& input, int id) {
    const wxPoint at = OnScreen(wm, id);
    input.Click(at.x, at.y, 1);
}

struct Case {
    const char* what;
    std::string settings;  // after the position: more of [Setting], other sections
    // Opens what waits for a person; none when a start-up box comes by itself.
    std::function<void(const WindowManagerView&, const ScreenInput&)> open;
    std::function<bool(const WindowManagerView&)> shown;
};

// GoogleTest names a failing case by this.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class StopSignal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wm.Present()) GTEST_SKIP() << "no window manager on this display (scripts/test starts one)";
    }

    WindowManagerView wm;
    ScreenInput input;
};

class StopSignalWhileWaiting : public StopSignal, public ::testing::WithParamInterface<Case> {};

const Case kCases[] = {
    {"FileChooser", "",
     [](const WindowManagerView& wm, const ScreenInput& input) {
         ClickControl(wm, input, IDC_BUTTON_BROWSE_FLASH);
     },
     [](const WindowManagerView& wm) { return Titled(wm, wxFileSelectorPromptStr); }},
    {"AboutBox", "",
     [](const WindowManagerView& wm, const ScreenInput& input) {
         OpenContextMenu(wm, input);
         WaitUntil([&] { return wm.PopupMenuShown(); }, kBoundMs);
         input.Key("Down");
         input.Key("Return");
     },
     [](const WindowManagerView& wm) { return Titled(wm, "バージョン情報 Tavrin"); }},
    {"ContextMenu", "", OpenContextMenu, [](const WindowManagerView& wm) { return wm.PopupMenuShown(); }},
    {"SwitchPortDialog", "",
     [](const WindowManagerView& wm, const ScreenInput& input) { ClickControl(wm, input, IDC_BUTTON_SETUP); },
     [](const WindowManagerView& wm) { return Titled(wm, "ブートローダ設定"); }},
    // The run's box "デバイスとの通信ができません。": COM1 leads nowhere.
    {"BoxOfARun", "FlashFile=image.hex\n[Ports]\nCOM1=no-such-port\n",
     [](const WindowManagerView& wm, const ScreenInput& input) {
         ClickControl(wm, input, IDC_BUTTON_PROGRAM_FLASH);
     },
     [](const WindowManagerView& wm) { return Titled(wm, "Tavrin"); }},
    // Two boxes while the window starts: the second opens after the signal.
    {"StartUpBoxes", "FlashFile=gone.hex\nEEPROMFile=gone.eep\n", nullptr,
     [](const WindowManagerView& wm) { return Titled(wm, "Tavrin"); }},
};

}  // namespace

TEST_P(StopSignalWhileWaiting, ClosesItThenTheWindowAndEnds) {
    const Case& c = GetParam();
    TempDir home;
    home.Write("image.hex", IntelHex(Bytes(0x10)));
    home.Write("Kelvane.ini", kPlaced + c.settings);
    {
        WindowProcess tavrin(TAVRIN_EXE, home.Path());
        ASSERT_TRUE(Within([&] { return Placed(wm); })) << "the window never came up";
        if (c.open) c.open(wm, input);
        ASSERT_TRUE(Within([&] { return c.shown(wm); })) << "it never came up";
        tavrin.Signal(SIGTERM);
        EXPECT_EQ(tavrin.WaitExit(kBoundMs), 0) << "the process still runs";
    }
    // Closed as at a close request: the key the file lacked was written,
    // the others kept their values.
    const std::string ini = TempDir::Read(home.File("Kelvane.ini"));
    EXPECT_NE(ini.find("EepromErase=0\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(kPlaced), 0u) << ini;

    // The lock is free: the next copy comes up where this one closed.
    WindowProcess next(TAVRIN_EXE, home.Path());
    EXPECT_TRUE(Within([&] { return Placed(wm); })) << "a new copy did not start";
    next.Signal(SIGTERM);
    EXPECT_EQ(next.WaitExit(kBoundMs), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, StopSignalWhileWaiting, ::testing::ValuesIn(kCases), CaseName());

TEST_F(StopSignal, DuringARunTheRunGoesOnToItsEndAndThenTheWindowCloses) {
    // About two seconds of pages at the line's own rate: the signal comes
    // while they are written.
    VirtualBoard board("mega88", {"--line-rate"});
    TempDir home;
    const std::map<uint32_t, uint8_t> image = Bytes(0x1000);
    home.Write("image.hex", IntelHex(image));
    home.Write("Kelvane.ini", kPlaced + "FlashFile=image.hex\n[Ports]\nCOM1=" + board.PtyPath() + "\n");
    WindowProcess tavrin(TAVRIN_EXE, home.Path());
    ASSERT_TRUE(Within([&] { return Placed(wm); })) << "the window never came up";
    ClickControl(wm, input, IDC_BUTTON_PROGRAM_FLASH);
    ASSERT_TRUE(Within([&] { return Titled(wm, "FLASH"); })) << "the run never showed its progress";
    tavrin.Signal(SIGTERM);
    EXPECT_EQ(tavrin.WaitExit(3 * kBoundMs), 0) << "the process still runs";

    // Every page was written: the run was not cut short, and its last box
    // ("プログラミング終了") did not wait for a person.
    const std::vector<uint8_t> flash = board.Flash();
    ASSERT_GE(flash.size(), image.size());
    size_t differing = 0;
    for (const auto& [address, value] : image) differing += flash[address] != value;
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(TempDir::Read(home.File("Kelvane.ini")).find("EepromErase=0\n"), std::string::npos);
}
