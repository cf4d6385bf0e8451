// A person's mouse and keyboard, through the X server's XTEST extension: the
// events reach whatever window is at the pointer or holds the focus, as
// real input does.
#pragma once

class ScreenInput {
public:
    ScreenInput();
    ~ScreenInput();
    ScreenInput(const ScreenInput&) = delete;
    ScreenInput& operator=(const ScreenInput&) = delete;

    // Moves the pointer to (x, y) on the screen and clicks `button` there
    // (1 the left button, 3 the right one).
    void Click(int x, int y, unsigned button) const;
    // Presses and releases a key, by its X key symbol name ("Down", "Return").
    void Key(const char* name) const;

private:
    struct _XDisplay* m_display = nullptr;
};
