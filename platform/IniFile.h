// Private-profile INI files: "[Section]" headers and "Key=Value" lines.
// Section and key names compare case-insensitively; every other line of the
// file is kept as it stands, line end included; the file is created on the
// first write. Values are read and written raw (UTF-8), with the blanks
// around them trimmed on read.
//
// Only a regular file of at most 1 MiB is a settings file: anything else (a
// FIFO, a device, a folder, a huge file) reads as absent and is never
// written. A write replaces the file whole, through a fresh temporary file
// beside it, so that a crash never leaves half of it; a symbolic link is
// updated at its target, the permission bits stay, and a file that is not
// the user's own to write is left as it is.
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
// or may not be written.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);

}  // namespace ini
