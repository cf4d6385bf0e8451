// What the window asks of GTK beyond wxWidgets so that a run stays light:
// no style animations, and the display connection for the reply waits.
#pragma once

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
