// What the window asks of GTK beyond wxWidgets: so that a run stays light,
// no style animations, a device list measured by its shown row and the
// display connection for the reply waits; and the end of a context menu.
#pragma once

class wxMenu;
class wxWindow;

// Turns off GTK's style transitions for this process. Disabling the main
// window and enabling it again at the end of every run would otherwise
// animate each control (and the 259 entries of the device list) for a
// fraction of a second, repainting the whole window at the frame rate.
void TurnOffAnimations();

// The file descriptor of the X connection, for a wait that sleeps on it
// together with the serial port instead of running a GUI loop iteration per
// reply byte; -1 on any other display (Wayland, Broadway), where waits go
// through the event loop instead.
int DisplayConnectionFd();

// Lets a drop-down list (a wxChoice) ask GTK for the size of the row it
// shows only, not of its widest row. GTK measures every row with Pango
// whenever the list's state changes: disabling the main window at the start
// of a run and enabling it at the end measured all entries of the device list
// each time, which was most of what those two steps cost. The list's width is
// set by the window's layout, so the widest row never mattered.
void MeasureShownRowOnly(wxWindow& choice);

// Takes down a context menu shown by PopupMenu, as a click elsewhere would.
// PopupMenu returns once the menu is down; until then it runs GTK's loop
// itself, and a window closed meanwhile only ends when a person has
// dismissed the menu.
void CancelPopupMenu(wxMenu& menu);
