// A small file replaced whole: the new text goes to a fresh temporary file
// beside it, which then takes the file's place, so that a crash never leaves
// half of it and a failed write leaves the old file whole. No temporary file
// is left behind.
//
// A file that is no regular file of at most the size given (a folder, a
// FIFO, a device, a huge file), or that is read-only, is neither read nor
// replaced. On Linux a symbolic link of the user's own (or root's) is
// updated at its target; a file that is not the user's own, a link that
// another user made, and a link that leads nowhere are left as they are;
// the permission bits and the group stay. On Windows ReplaceFileW keeps the
// file's attributes and its access list; a symbolic link or a junction is
// left as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// The new text of a file from its current text (nothing when the file is
// not there yet); nothing leaves the file as it is.
using FileChange = std::function<std::optional<std::string>(const std::optional<std::string>& current)>;

// True when the new text is in place.
bool ReplaceFileText(const std::string& path, size_t maxBytes, const FileChange& change);
