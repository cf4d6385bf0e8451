#include "platform/Utf8Sequence.h"

size_t Utf8SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    if (length == 0 || at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

namespace {

// Length of the character at text[at], ASCII included; 0 when none starts there.
size_t CharacterLength(std::string_view text, size_t at) {
    return static_cast<uint8_t>(text[at]) < 0x80 ? 1 : Utf8SequenceLength(text, at);
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string WithReplacementCharacters(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterLength(text, at);
        out += length == 0 ? "\xEF\xBF\xBD" : text.substr(at, length);
        at += length == 0 ? 1 : length;
    }
    return out;
}
