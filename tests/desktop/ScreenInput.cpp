/*
 * Sends synthetic pointer and key events over a display connection of its own; without a display,
 * clicks and keys do nothing.
 */
#include "tests/desktop/ScreenInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

ScreenInput::ScreenInput() : m_display(XOpenDisplay(nullptr)) {}

ScreenInput::~ScreenInput() {
    if (m_display) XCloseDisplay(m_display);
}

void ScreenInput::Click(int x, int y, unsigned button) const {
    if (!m_display) return;
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XSync(m_display, False);
}

void ScreenInput::Key(const char* name) const {
    if (!m_display) return;
    // The name becomes a key on the current keyboard map. No modifier is pressed, so a symbol that
    // needs Shift would not come out.
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(name));
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
}
