// Private-profile INI files: "[Section]" headers and "Key=Value" lines.
// Section and key names compare case-insensitively; every other line of the
// file is kept as it stands, line end included; the file is created on the
// first write. Values are read and written raw (UTF-8), with the blanks
// around them trimmed on read.
//
// Values come back whole, a NUL among their bytes included: a value cut at
// its first NUL would name another path, so the reader of a value decides
// what such a value means.
//
// Only a regular file of at most 1 MiB is a settings file: anything else (a
// FIFO, a device, a folder, a huge file) reads as absent and is never
// written, and no write makes a file larger than that. A write replaces the
// file whole, through a fresh temporary file beside it, so that a crash never
// leaves half of it; a symbolic link of the user's own (or root's) is
// updated at its target, the permission bits stay, and a file that is not
// the user's own to write, or a link that another user made, is left as it
// is.
#pragma once

#include <string>
#include <vector>

namespace ini {

// A settings file read once, for several lookups; a file that is no
// settings file reads as empty.
class Profile {
public:
    explicit Profile(const std::string& path);

    std::string GetString(const std::string& section, const std::string& key, const std::string& def) const;

private:
    std::vector<std::string> m_lines;
};

// The integer at the start of the value (optional sign, decimal digits);
// `def` when the key is missing. A value with no digits reads as 0.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path);

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path);

// Replaces the key's value in place, or appends the key to its section, or
// appends the section. Returns false, changing nothing, when the file cannot
// or may not be written, or would pass the size that reading accepts.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);

struct KeyValueText {
    std::string key;
    std::string value;
};

// Several keys of one section written as one replacement of the file, in
// order, each as WritePrivateProfileString writes it: all of them, or, when
// the file cannot or may not take them, none.
bool WritePrivateProfileStrings(const std::string& section, const std::vector<KeyValueText>& values,
                                const std::string& path);

}  // namespace ini
