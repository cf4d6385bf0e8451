// Private-profile INI files: "[Section]" headers and "Key=Value" lines.
// Section and key names compare case-insensitively; every other line of the
// file is kept as it stands; the file is created on the first write. Values
// are read and written raw (UTF-8), with the blanks around them trimmed on read.
#pragma once

#include <string>

namespace ini {

// The integer at the start of the value (optional sign, decimal digits);
// `def` when the key is missing. A value with no digits reads as 0.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path);

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path);

// Replaces the key's value in place, or appends the key to its section, or
// appends the section. Returns false when the file cannot be written.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);

}  // namespace ini
