// What the window manager of the X server says about our windows: its
// stacking order, the active window and a window's allowed actions, read
// from the root window's and the clients' EWMH properties by title.
#pragma once

#include <string>
#include <vector>

class WindowManagerView {
public:
    WindowManagerView();
    ~WindowManagerView();
    WindowManagerView(const WindowManagerView&) = delete;
    WindowManagerView& operator=(const WindowManagerView&) = delete;

    // True when a window manager that follows EWMH runs on the display.
    bool Present() const;
    // The titles of the managed windows, bottom to top.
    std::vector<std::string> StackingTitles() const;
    // The title of the window that has the focus; empty for none.
    std::string ActiveTitle() const;
    // The _NET_WM_ALLOWED_ACTIONS of the topmost window with this title,
    // as atom names ("_NET_WM_ACTION_MINIMIZE").
    std::vector<std::string> AllowedActions(const std::string& title) const;
    // The functions the window asks the window manager to offer through its
    // Motif hints (MWM_FUNC_* bits); -1 when it sets none.
    long MotifFunctions(const std::string& title) const;
    // Where the window manager put the outer corner of the window's frame
    // (title bar and border included), in screen pixels; false when the
    // window is not managed.
    bool FrameOrigin(const std::string& title, int& x, int& y) const;
    // The corner of the window's own area inside that frame, where its
    // client coordinates start.
    bool ClientOrigin(const std::string& title, int& x, int& y) const;
    // Whether a pop-up menu is on the screen (a menu is no managed window:
    // it is found by its window type among the root's mapped children).
    bool PopupMenuShown() const;
    // Asks the window manager to close the window with this title, as its
    // close button does (_NET_CLOSE_WINDOW).
    void RequestClose(const std::string& title) const;
    // Asks it to minimise the window with this title.
    void RequestMinimise(const std::string& title) const;
    // Whether the window with this title is minimised (_NET_WM_STATE_HIDDEN).
    bool Hidden(const std::string& title) const;

private:
    unsigned long FindWindow(const std::string& title) const;
    std::vector<unsigned long> Windows(unsigned long window, const char* property) const;
    std::string Title(unsigned long window) const;

    struct _XDisplay* m_display = nullptr;
};
