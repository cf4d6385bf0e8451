// The whole text of a small regular file, read through a close-on-exec
// descriptor. Anything else at the path (a FIFO, a device, a folder) is not
// read: a FIFO would wait for a writer and /dev/zero never ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Nothing when the file is missing or unreadable, is no regular file, or
// holds more than `maxBytes` bytes.
std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes);
