// Where the settings live: Kelvane.ini in the folder the program was started
// from, for the window and the command line alike.
#pragma once

#include <string>

// The settings file of the current working directory; the bare name (still
// the working directory's) when the directory's path cannot be had.
std::string SettingsFilePath();
