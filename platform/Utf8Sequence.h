// Where the bytes of a text form UTF-8 characters: for the writers that show
// texts from outside the program (paths, the settings file, what sysfs and
// /proc give) to JSON readers and to terminals, and for the settings file,
// which is UTF-8 only when all of its bytes are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Length of the well-formed UTF-8 sequence of two to four bytes at text[at],
// or 0 when no such sequence starts there (ASCII, a stray continuation byte,
// an overlong form, a surrogate, a cut sequence, anything above U+10FFFF).
size_t Utf8SequenceLength(std::string_view text, size_t at);

// Length of the longest start of the text whose every byte is ASCII or part
// of a well-formed sequence.
size_t Utf8PrefixLength(std::string_view text);

// True when every byte is ASCII or part of a well-formed sequence.
bool IsUtf8(std::string_view text);

// The text with U+FFFD in place of each byte that is neither.
std::string WithReplacementCharacters(std::string_view text);

// U+0080 to U+009F, the C1 controls: a terminal may take U+009B as the start
// of a control sequence, as it takes ESC [.
inline bool IsC1Control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<uint8_t>(sequence[0]) == 0xC2 &&
           static_cast<uint8_t>(sequence[1]) <= 0x9F;
}
