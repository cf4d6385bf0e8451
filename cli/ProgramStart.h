// What tavrin-cli does first, before any option is read: the words of its
// command line in UTF-8, and standard streams that carry this program's
// bytes exactly.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8. Windows hands main()
// its arguments in the ANSI code page, where a file name outside it (a
// Japanese name on a Western system) has become '?': they are taken from the
// UTF-16 command line instead.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Linux: nothing to do. Windows: standard output and error in binary mode
// (the --json lines end in LF, no CR added, as on Linux) and a console, if
// there is one, showing UTF-8 (its code page is given back at exit).
void PrepareStandardStreams();
