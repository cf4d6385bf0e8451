// Bytes from outside the program (a path from the settings file or the file
// system, a device path in a message) as the window shows them.
#pragma once

#include <string>

#include <wx/string.h>

// The widgets take Unicode text, and GTK ends a text at its first NUL; a
// path is bytes. wxString::FromUTF8 gives an empty string for bytes that are
// not UTF-8, and a NUL cut the rest away: a field showed nothing, or a
// shorter path, while a run used the stored bytes. Here well-formed UTF-8
// shows as it is; every other byte, and a NUL, shows as the private-use
// character U+100000 + the byte (wxWidgets' own stand-in for a byte of a
// file name that is not UTF-8; GTK draws it as a box holding its code). The
// stand-ins themselves, written in UTF-8, are shown byte by byte too, so
// that each stand-in on the screen means one byte and the text shown names
// exactly one byte sequence.
wxString DisplayText(const std::string& bytes);
