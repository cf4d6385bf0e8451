// The whole text of a small regular file. Anything else at the path (a FIFO,
// a device such as /dev/zero, COM1 or NUL, a folder) is not read: a FIFO
// would wait for a writer and /dev/zero never ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Nothing when the file is missing or unreadable, is no regular file, or
// holds more than `maxBytes` bytes.
std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes);

// The line end of the system's own text files.
#ifdef _WIN32
inline constexpr std::string_view kSystemLineEnd = "\r\n";
#else
inline constexpr std::string_view kSystemLineEnd = "\n";
#endif
