// Windows names files, folders and command-line words in UTF-16; this
// program keeps every text in UTF-8. The conversions are exact both ways: a
// name with characters outside the ANSI code page (Japanese on a Western
// system, or any emoji) must open the same file, never a look-alike with '?'.
#pragma once

#include <string>
#include <string_view>

// Bytes that are no UTF-8 become U+FFFD: such a name matches no file.
std::wstring WideFromUtf8(std::string_view utf8);
// Unpaired surrogates (possible in NTFS names) become U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);
