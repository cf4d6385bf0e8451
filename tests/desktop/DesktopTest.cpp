// The window on a desktop: under a real window manager in the virtual X
// server (scripts/test starts one), where stacking, focus, minimising and
// the close button are the window manager's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/timer.h>

#include "app/Resource.h"
#include "res/Version.h"
#include "tests/support/gui/BoardWindow.h"
#include "tests/support/gui/ProgressWatch.h"
#include "tests/support/gui/WindowProcess.h"
#include "tests/desktop/WindowManager.h"

namespace {

const std::string kMainTitle = std::string(kMainCaption) + " (x64)";
const std::string kBoxTitle = "Tavrin";

// Runs `action` once, `ms` after it is armed, from inside whatever loop runs then.
class Later : public wxTimer {
public:
    explicit Later(std::function<void()> action) : m_action(std::move(action)) {}
    void Notify() override { m_action(); }

private:
    std::function<void()> m_action;
};

// Lets modal boxes come up on the screen; `onShown` runs inside the box's
// own loop once the window manager lists it, then the box is answered OK.
class ShownBoxes : public wxModalDialogHook {
public:
    std::function<void(wxDialog&)> onShown;
    std::vector<std::string> texts;

    ShownBoxes() : m_look([this] { Look(); }) { Register(); }
    ~ShownBoxes() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxGenericMessageDialog*>(dialog);
        // The generic box and the dialog under it both announce one ShowModal.
        if (!box || box == m_box) return wxID_NONE;
        texts.push_back(box->GetMessage().utf8_string());
        m_box = box;
        m_look.Start(20);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    void Look() {
        if (!m_box || !m_box->IsModal()) return;
        m_look.Stop();
        wxDialog* box = m_box;
        m_box = nullptr;
        WindowManagerView wm;
        WaitUntil([&] {
            const auto titles = wm.StackingTitles();
            return std::find(titles.begin(), titles.end(), kBoxTitle) != titles.end() && wm.ActiveTitle() == kBoxTitle;
        }, 3000);
        if (onShown) onShown(*box);
        box->EndModal(wxID_OK);
    }

    wxDialog* m_box = nullptr;
    Later m_look;
};

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowManagerView().Present()) GTEST_SKIP() << "no window manager on this display (scripts/test starts one)";
    }
};

ptrdiff_t IndexOf(const std::vector<std::string>& titles, const std::string& title) {
    const auto it = std::find(titles.begin(), titles.end(), title);
    return it == titles.end() ? -1 : it - titles.begin();
}

}  // namespace

TEST_F(Desktop, AnErrorDuringARunShowsItsBoxAboveTheProgressWindowWithTheFocus) {
    BoardWindow w("mega88", {"--verify-error-page", "0x40"}, "FlashErase=2\n");
    ShownBoxes boxes;
    std::vector<std::string> stacking;
    std::string active;
    boxes.onShown = [&](wxDialog&) {
        WindowManagerView wm;
        stacking = wm.StackingTitles();
        active = wm.ActiveTitle();
    };
    w.run.Run([&](CQuellmarkDlg& d) {
        const std::string path = w.HexFile("image.hex", Bytes(0x80));
        ASSERT_EQ(d.ShowFlashRange(path), 1);
        d.m_strFlashFile = path;
        Click(d, IDC_BUTTON_PROGRAM_FLASH);
    });
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"ベリファイエラー(1)"});
    ASSERT_NE(IndexOf(stacking, "FLASH"), -1) << "the progress window was not on the screen";
    EXPECT_GT(IndexOf(stacking, kBoxTitle), IndexOf(stacking, "FLASH"));
    EXPECT_EQ(active, kBoxTitle);
}

TEST_F(Desktop, TheProgressWindowAndTheDialogsAskForNoMinimiseOrMaximise) {
    // The request is the Motif hints' function bits. Openbox, on purpose,
    // keeps minimise for every dialog whatever a window asks (it minimises
    // a dialog with its owner); it does drop maximise, and the main window
    // is given back restored after a run (the test below).
    constexpr long kMinimise = 1 << 3, kMaximise = 1 << 4, kAll = 1;
    BoardWindow w("mega88", {"--line-rate"}, "FlashErase=2\n");
    DialogAnswerer answers;
    struct Seen {
        long functions = -1;
        std::vector<std::string> actions;
    };
    std::map<std::string, Seen> seen;
    auto record = [&](const std::string& title) {
        WindowManagerView wm;
        WaitUntil([&] { return !wm.AllowedActions(title).empty(); }, 3000);
        seen[title] = {wm.MotifFunctions(title), wm.AllowedActions(title)};
    };
    answers.other = [&](wxDialog* dialog) {
        // The switch-port dialog: shown for real, looked at, cancelled.
        dialog->CallAfter([&, dialog] {
            record("ブートローダ設定");
            dialog->EndModal(0);
        });
        return wxID_NONE;
    };
    w.run.Run([&](CQuellmarkDlg& d) {
        Click(d, IDC_BUTTON_SETUP);
        d.m_strFlashFile = w.HexFile("image.hex", Bytes(0x400));
        // Looked at once the run has shown it, from the run's next dispatch
        // (a fixed delay could fall before the window exists).
        ProgressWatch progress;
        progress.onShown = [&](CProgressDlg& dialog) { dialog.CallAfter([&] { record("FLASH"); }); };
        Click(d, IDC_BUTTON_PROGRAM_FLASH);
    });
    for (const char* title : {"ブートローダ設定", "FLASH"}) {
        SCOPED_TRACE(title);
        const Seen& s = seen[title];
        ASSERT_FALSE(s.actions.empty()) << "never on the screen";
        ASSERT_NE(s.functions, -1) << "no Motif hints";
        EXPECT_EQ(s.functions & (kAll | kMinimise | kMaximise), 0) << s.functions;
        for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            EXPECT_EQ(std::count(s.actions.begin(), s.actions.end(), action), 0) << action;
    }
}

TEST_F(Desktop, ACloseRequestDuringARunIsCarriedOutWhenTheRunEnds) {
    BoardWindow w("mega88", {"--line-rate"}, "FlashErase=2\n");
    DialogAnswerer answers;
    bool closedAfterRun = false;
    w.run.Run([&](CQuellmarkDlg& d) {
        d.m_strFlashFile = w.HexFile("image.hex", Bytes(0x400));
        Later close([] { WindowManagerView().RequestClose(kMainTitle); });
        close.StartOnce(150);
        Click(d, IDC_BUTTON_PROGRAM_FLASH);
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{"プログラミング終了"});
        WaitUntil([&] { return !d.IsModal(); }, 2000);
        closedAfterRun = !d.IsModal();
    });
    EXPECT_TRUE(closedAfterRun);
    // Closed as the window closes: the settings were written.
    EXPECT_NE(TempDir::Read(w.run.Ini()).find("FlashFile="), std::string::npos);
}

TEST_F(Desktop, AWindowMinimisedDuringARunIsRestoredWhenTheRunEnds) {
    BoardWindow w("mega88", {"--line-rate"}, "FlashErase=2\n");
    DialogAnswerer answers;
    bool hiddenDuringRun = false;
    bool hiddenAfter = true;
    w.run.Run([&](CQuellmarkDlg& d) {
        d.m_strFlashFile = w.HexFile("image.hex", Bytes(0x400));
        WindowManagerView wm;
        Later minimise([&] {
            wm.RequestMinimise(kMainTitle);
            WaitUntil([&] { return wm.Hidden(kMainTitle); }, 1000);
            hiddenDuringRun = wm.Hidden(kMainTitle);
        });
        minimise.StartOnce(150);
        Click(d, IDC_BUTTON_PROGRAM_FLASH);
        WaitUntil([&] { return !wm.Hidden(kMainTitle); }, 2000);
        hiddenAfter = wm.Hidden(kMainTitle);
    });
    EXPECT_TRUE(hiddenDuringRun) << "the window manager did not minimise the window";
    EXPECT_FALSE(hiddenAfter);
}

TEST_F(Desktop, TheWindowComesBackWhereItWasClosed) {
    // The program started three times in one folder, closed each time by the
    // window manager's close button: each start opens where the last closed,
    // so a drift by the frame's title bar would show.
    TempDir home;
    home.Write("Kelvane.ini", "[Setting]\nPosLeft=200\nPosTop=150\n");
    WindowManagerView wm;
    std::vector<std::pair<int, int>> frames;
    for (int start = 0; start < 3; ++start) {
        WindowProcess tavrin(TAVRIN_EXE, home.Path());
        int x = -1, y = -1, settledX = -2, settledY = -2;
        const auto settled = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const bool same = wm.FrameOrigin(kMainTitle, x, y) && x == settledX && y == settledY;
            settledX = x;
            settledY = y;
            return same;
        };
        for (int i = 0; i < 50 && !settled(); ++i) {
        }
        frames.emplace_back(x, y);
        wm.RequestClose(kMainTitle);
        if (tavrin.WaitExit(5000) == -1) FAIL() << "the window did not close";
    }
    EXPECT_EQ(frames[0], std::make_pair(200, 150));
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[2], frames[1]);
}
