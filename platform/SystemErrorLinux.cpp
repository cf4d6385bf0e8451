/*
 * Hands out errno and the C library's text for it.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

int LastSystemError() { return errno; }

std::string SystemErrorText(int code) { return std::strerror(code); }
