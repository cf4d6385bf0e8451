/*
 * Reads what the window manager publishes as properties on the root and client windows, and sends
 * it requests as a pager or an application would. Methods that take a title first resolve it to a
 * window through the stacking list, afresh on each call, so no window id is kept between calls.
 * Requests return before the window manager has acted, so callers poll the reading methods for the
 * effect. Present should be asked first, since the other methods use the display connection
 * directly.
 */
#include "tests/desktop/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// One property of `window` as 32-bit items (longs in Xlib's interface).
std::vector<unsigned long> Property(Display* display, Window window, const char* name, Atom type) {
    // Stays empty when the property is missing, has another type or is not in 32-bit format, so
    // callers need no separate error path. At most 4096 items are read.
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

// The message names the client window but is sent to the root with the substructure masks, because
// that is where a window manager listens for such requests.
void SendRootMessage(Display* display, Window window, const char* type, long first, long second) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = 1;  // from an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

}  // namespace

WindowManagerView::WindowManagerView() : m_display(XOpenDisplay(nullptr)) {}

WindowManagerView::~WindowManagerView() {
    if (m_display) XCloseDisplay(m_display);
}

// A running window manager that follows the EWMH convention sets this property on the root, so an
// empty result means none is there.
bool WindowManagerView::Present() const {
    return m_display && !Windows(DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK").empty();
}

std::vector<unsigned long> WindowManagerView::Windows(unsigned long window, const char* property) const {
    return Property(m_display, window, property, XA_WINDOW);
}

// The length is counted in units of four bytes, so up to 4096 bytes of title are read. A window
// without _NET_WM_NAME gives an empty string.
std::string WindowManagerView::Title(unsigned long window) const {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(m_display, "UTF8_STRING", False), &actualType, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return title;
}

// The order is bottom to top, so of two titles the one with the higher index lies above the other.
std::vector<std::string> WindowManagerView::StackingTitles() const {
    std::vector<std::string> titles;
    XSync(m_display, False);
    for (unsigned long window : Windows(DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING"))
        titles.push_back(Title(window));
    return titles;
}

std::string WindowManagerView::ActiveTitle() const {
    XSync(m_display, False);
    const std::vector<unsigned long> active = Windows(DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW");
    // With nothing focused, the property may be absent or hold None; both give an empty title.
    return active.empty() || active[0] == None ? std::string() : Title(active[0]);
}

// Searches from the top of the stack down, so when several windows share a title the uppermost is
// taken. Returns None if there is no match.
unsigned long WindowManagerView::FindWindow(const std::string& title) const {
    XSync(m_display, False);
    const std::vector<unsigned long> stack = Windows(DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING");
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (Title(*it) == title) return *it;
    return None;
}

std::vector<std::string> WindowManagerView::AllowedActions(const std::string& title) const {
    std::vector<std::string> names;
    const unsigned long window = FindWindow(title);
    if (window == None) return names;
    for (unsigned long atom : Property(m_display, window, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) {
        char* name = XGetAtomName(m_display, atom);
        if (name) names.emplace_back(name);
        if (name) XFree(name);
    }
    return names;
}

// Returns -1 when the window is missing, has no hints, or has hints whose flags do not mark the
// functions field as given. For example, flags 2 with functions 4 gives -1, while flags 3 with
// functions 4 gives 4.
long WindowManagerView::MotifFunctions(const std::string& title) const {
    const unsigned long window = FindWindow(title);
    if (window == None) return -1;
    const Atom hints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    const std::vector<unsigned long> fields = Property(m_display, window, "_MOTIF_WM_HINTS", hints);
    constexpr unsigned long kFunctionsGiven = 1;
    if (fields.size() < 2 || !(fields[0] & kFunctionsGiven)) return -1;
    return static_cast<long>(fields[1]);
}

// Translates the client's own corner (0, 0) into root coordinates. If no window has the title, x
// and y keep the caller's values.
bool WindowManagerView::ClientOrigin(const std::string& title, int& x, int& y) const {
    const unsigned long window = FindWindow(title);
    if (window == None) return false;
    Window child = None;
    return XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
}

bool WindowManagerView::FrameOrigin(const std::string& title, int& x, int& y) const {
    if (!ClientOrigin(title, x, y)) return false;
    // left, right, top, bottom
    const std::vector<unsigned long> extents =
        Property(m_display, FindWindow(title), "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // Steps from the client corner out to the frame's: a client at (201, 174) with extents 1, 1,
    // 24, 5 gives (200, 150). Without extents the client corner itself is the answer.
    if (extents.size() == 4) {
        x -= static_cast<int>(extents[0]);
        y -= static_cast<int>(extents[2]);
    }
    return true;
}

void WindowManagerView::RequestClose(const std::string& title) const {
    const unsigned long window = FindWindow(title);
    // The 2 marks the request as a direct user action, as a pager sends it. A title that matches
    // nothing is silently ignored.
    if (window != None) SendRootMessage(m_display, window, "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

void WindowManagerView::RequestMinimise(const std::string& title) const {
    const unsigned long window = FindWindow(title);
    if (window == None) return;
    XIconifyWindow(m_display, window, DefaultScreen(m_display));
    XFlush(m_display);
}

// A missing window also gives false, so this alone does not prove that a window is on the screen.
bool WindowManagerView::Hidden(const std::string& title) const {
    const unsigned long window = FindWindow(title);
    if (window == None) return false;
    const Atom hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
    for (unsigned long state : Property(m_display, window, "_NET_WM_STATE", XA_ATOM))
        if (state == hidden) return true;
    return false;
}

// Menus bypass the window manager and so are not in its client list; they are looked for among the
// root's direct children instead. Only viewable windows count, because a menu window can exist
// while unmapped.
bool WindowManagerView::PopupMenuShown() const {
    XSync(m_display, False);
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return false;
    const Atom menu = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        for (unsigned long type : Property(m_display, children[i], "_NET_WM_WINDOW_TYPE", XA_ATOM))
            shown = shown || type == menu;
    }
    if (children) XFree(children);
    return shown;
}
