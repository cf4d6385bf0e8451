// What the window asks of the toolkit beyond wxWidgets, one file per system
// (GTK on Linux, Win32 on Windows): so that a run stays light, no style
// animations and a device list measured by its shown row; the display
// connection for the reply waits; the end of a context menu; visual styles,
// the About item's place, the message box and the file dialog's patterns.
#pragma once

#include <string>

#include <wx/string.h>

class wxMenu;
class wxTopLevelWindow;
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

// Visual styles for the caption and the controls (Windows; GTK draws its
// theme anyway).
void TurnOnVisualStyles();

// Appends a separator and the item `text` with command `id` to the window's
// system menu, where the system has one a program can extend (Windows);
// false where it has none (GTK), and the window offers the item elsewhere.
bool AppendToSystemMenu(wxTopLevelWindow& window, int id, const wxString& text);

// Shows a modal message box over `parent` with the caption and wx icon and
// button style, and returns when it is answered. Windows' own box shows the
// warning, error and information icons; GTK's native box shows none, so
// there the box is wxWidgets' generic one.
void ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style);

// One pattern of a file filter ("*.hex", "*.*") as the system's file
// dialog must be given it to match as Windows does: without regard to case,
// and "*.*" for every file.
std::string ChooserPattern(const std::string& pattern);
