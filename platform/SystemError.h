// The code a failed system call left, and its text: errno and strerror on
// Linux, GetLastError and the system's message table on Windows. Messages
// show the code in decimal, as the system gives it.
#pragma once

#include <string>

int LastSystemError();
// The system's own words for the code, in UTF-8, without a trailing line end.
std::string SystemErrorText(int code);
