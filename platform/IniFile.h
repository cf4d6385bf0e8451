// Private-profile INI files: "[Section]" headers and "Key=Value" lines.
// Section and key names compare case-insensitively; every other line of the
// file is kept byte for byte, line end included; the file is created on the
// first write. Values are read and written as UTF-8, with the blanks around
// them trimmed on read.
//
// Encoding: a file whose bytes are all UTF-8 (a new file too) is UTF-8, and
// stays so, without a byte order mark (one that Notepad put there stays).
// Any other file is code page 932, as older Windows programs wrote it: its
// values read as UTF-8, and a write keeps it in code page 932, untouched
// lines byte for byte. Bytes that are no character of the code page read
// and stay as they are, and so do bytes of a value that are no UTF-8 (a
// Linux file name in another encoding). A write whose file would not read
// back as written (a value with no exact form in code page 932, such as an
// emoji or Hangul; bytes that are no UTF-8 which would make the file's other
// text read as code page 932) writes the whole file as UTF-8 instead, with
// U+FFFD for the bytes that are no UTF-8.
//
// Line ends: each line keeps its own; added lines take the file's first one,
// or, in a file that has none yet, CR LF on Windows and LF on Linux.
//
// Values come back whole, a NUL among their bytes included: a value cut at
// its first NUL would name another path, so the reader of a value decides
// what such a value means.
//
// Only a regular file of at most 1 MiB is a settings file: anything else (a
// folder, a FIFO, a device such as COM1 or NUL, a huge file) reads as absent
// and is never written, and no write makes a file larger than that. A write
// replaces the file whole as platform/FileReplace.h says (a crash never
// leaves half of it; read-only files, other users' files and links stay).
#pragma once

#include <string>
#include <vector>

// <windows.h> makes these names macros for its own ...A and ...W functions:
// after it, they would declare and call other functions than ours.
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef WritePrivateProfileString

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
// appends the section. A value with a line break is stored empty: it would
// end the line early. Returns false, changing nothing, when the file cannot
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
