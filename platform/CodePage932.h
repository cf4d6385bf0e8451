// Code page 932, Windows's Japanese ANSI code page (Shift-JIS with the NEC
// and IBM extensions), in which older Windows programs wrote their settings
// files, and this program's UTF-8.
//
// A character is one byte (ASCII 0x00-0x7F, half-width katakana 0xA1-0xDF)
// or two: a lead byte 0x81-0x9F or 0xE0-0xFC and a trail byte 0x40-0x7E or
// 0x80-0xFC. No trail byte is below 0x40, so CR, LF, blanks, '=' and ';' are
// never part of a Japanese character; '[', ']' and '\' can be (ソ is 83 5C).
//
// Conversions are exact or not made: never a best fit, a '?' or a look-alike
// (WAVE DASH U+301C has only FULLWIDTH TILDE's 81 60, YEN SIGN only '\').
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The UTF-8 text of code page 932 bytes. Bytes that are no character of the
// code page (0x80, 0xA0, 0xFD-0xFF, a lead byte without its trail byte, an
// unassigned pair) have no UTF-8 form either and come out as they are: they
// may be a Linux file name in yet another encoding.
std::string Utf8FromCodePage932(std::string_view bytes);

// The code page 932 bytes of a UTF-8 text; nothing when it holds a
// character that the code page has not exactly (an emoji, Hangul). Bytes
// that are no UTF-8 come out as they are, unless they would read back as a
// character of the code page: then nothing, too.
std::optional<std::string> CodePage932FromUtf8(std::string_view utf8);

// Each system's converter (glibc's iconv, or Windows's own table), under
// the two above, which keep to the byte ranges above and check that the
// bytes made read back as the text itself.
//
// The UTF-8 text of bytes that are whole characters by those ranges, or
// nothing when a pair is not one that the code page assigns.
std::optional<std::string> DecodeCodePage932(std::string_view bytes);
// The code page 932 bytes of well-formed UTF-8, or nothing when a character
// has none.
std::optional<std::string> EncodeCodePage932(std::string_view utf8);
