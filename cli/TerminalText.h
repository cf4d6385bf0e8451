// Text for a person's terminal. Much of what the command line shows comes
// from outside the program: paths from the settings file (a Kelvane.ini that
// came with a project), the names of devices and their USB strings from
// sysfs, program names from /proc, file names from the command line. Written
// raw, a control character among them would reach the terminal as a control:
// ESC ] 0 ; sets its title, ESC [ 2 J clears it, a NUL cuts the line short.
#pragma once

#include <string>
#include <string_view>

// Every byte that is a control character (C0, DEL, or part of a C1 control
// U+0080 to U+009F) or that belongs to no well-formed UTF-8 sequence shows
// as \xNN (upper-case hexadecimal), a backslash as \\ (not on Windows,
// where it separates the parts of a path), so that such a text can be told
// from one that shows its escape; all else passes as it is.
std::string ForTerminal(std::string_view text);

// The text of a message box on one line: each run of line ends becomes one
// blank; the rest as ForTerminal shows it.
std::string OneLine(std::string_view text);
