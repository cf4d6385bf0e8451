// Helpers for the window tests: answering modal dialogs, running the main
// window in a scratch working folder, and driving it from inside its own
// modal loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/modalhook.h>

#include "app/CQuellmarkDlg.h"
#include "tests/support/TempDir.h"

// Answers every modal dialog instead of a person: message boxes are recorded
// and answered OK; any other dialog goes to `other` (default: OK).
class DialogAnswerer : public wxModalDialogHook {
public:
    struct Box {
        std::string text;
        long icon;
        std::string caption;
    };
    std::vector<Box> boxes;
    std::vector<std::string> otherTitles;
    std::function<int(wxDialog*)> other;
    std::function<void(const Box&)> onBox;

    DialogAnswerer() { Register(); }
    ~DialogAnswerer() override { Unregister(); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Box& b : boxes) out.push_back(b.text);
        return out;
    }

protected:
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<CQuellmarkDlg*>(dialog)) return wxID_NONE;  // the window under test
        // GTK: wxWidgets' generic box; Windows: the system's own.
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            boxes.push_back({box->GetMessage().utf8_string(), box->GetMessageDialogStyle() & wxICON_MASK,
                             box->GetTitle().utf8_string()});
            if (onBox) onBox(boxes.back());
            return wxID_OK;
        }
        otherTitles.push_back(dialog->GetTitle().utf8_string());
        return other ? other(dialog) : wxID_OK;
    }
};

// Runs the main window modally in a scratch working folder; `drive` runs
// inside the window's own modal loop once it is up, and must close it.
class WindowRun {
public:
    TempDir dir;

    WindowRun() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(dir.Path()); }
    ~WindowRun() { std::filesystem::current_path(m_previous); }

    std::string Ini() const { return dir.File("Kelvane.ini"); }

    void Run(const std::function<void(CQuellmarkDlg&)>& drive) {
        CQuellmarkDlg dialog;
        dialog.CallAfter([&dialog, &drive] {
            drive(dialog);
            if (dialog.IsModal()) dialog.Close();
        });
        m_result = dialog.ShowModal();
    }
    int Result() const { return m_result; }

private:
    std::filesystem::path m_previous;
    int m_result = -1;
};

// Lets pending events run for a while (inside a modal loop).
inline void Yield(int passes = 20) {
    for (int i = 0; i < passes; ++i) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(5);
        wxTheApp->ProcessPendingEvents();
    }
}

// Lets events run until `done` holds or `ms` milliseconds have passed.
inline void WaitUntil(const std::function<bool()>& done, int ms = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) Yield(1);
}

// A click on button `id` of `window`, as the button itself reports it.
inline void Click(wxWindow& window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window.FindWindow(id));
    window.GetEventHandler()->ProcessEvent(click);
}

// A person's choice of entry `index` in a drop-down list: the selection
// moves and the list tells its window.
inline void Choose(wxChoice* list, int index) {
    list->SetSelection(index);
    wxCommandEvent change(wxEVT_CHOICE, list->GetId());
    change.SetEventObject(list);
    change.SetInt(index);
    list->GetEventHandler()->ProcessEvent(change);
}

// A key as the top-level window first sees it (Esc and Enter are turned into
// commands there, if anywhere).
inline void PressKey(wxWindow& window, int key) {
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = key;
    press.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(press);
}

// Top-level windows are deleted when the loop next goes idle; this is that
// moment.
inline void DeletePendingWindows() {
    wxTheApp->ProcessIdle();
}

// The text's code points. A wxString holds UTF-32 on Linux and UTF-16 on
// Windows, where a character beyond U+FFFF is two units.
inline std::vector<uint32_t> CodePointsOf(const wxString& text) {
    std::vector<uint32_t> out;
    const std::wstring units = text.ToStdWstring();
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(units[i]);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) {
            const uint32_t low = static_cast<uint32_t>(units[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        out.push_back(c);
    }
    return out;
}

// The bytes a text the window shows stands for: its stand-in U+100000 + b
// (app/DisplayText.h) is the byte b, any other character its UTF-8.
inline std::string BytesShown(const wxString& text) {
    std::string out;
    for (const uint32_t code : CodePointsOf(text)) {
        if (code >= 0x100000 && code <= 0x1000FF) {
            out += static_cast<char>(code - 0x100000);
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else {
            static constexpr uint32_t kLead[] = {0, 0xC0, 0xE0, 0xF0};  // by the bytes that follow
            const int extra = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
            out += static_cast<char>(kLead[extra] | (code >> (6 * extra)));
            for (int shift = 6 * (extra - 1); shift >= 0; shift -= 6)
                out += static_cast<char>(0x80 | ((code >> shift) & 0x3F));
        }
    }
    return out;
}

// Names the instances of a parameterized test after their case's `what`.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.what;
    }
};
