/*
 * Measures the well-formed UTF-8 start of a text by stepping over ASCII bytes and checked
 * multi-byte sequences; the whole-text test and the replacement of bad bytes both rest on that one
 * scan.
 */
#include "platform/Utf8Sequence.h"

// The caller must pass at < text.size(), as the lead byte is read before any length check.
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
    // Tested before the further bytes are read: E3 81 at the end of a text calls for 3 bytes but
    // has 2, so it gives 0.
    if (length == 0 || at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

size_t Utf8PrefixLength(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t length = static_cast<uint8_t>(text[at]) < 0x80 ? 1 : Utf8SequenceLength(text, at);
        if (length == 0) break;
        at += length;
    }
    return at;
}

bool IsUtf8(std::string_view text) { return Utf8PrefixLength(text) == text.size(); }

std::string WithReplacementCharacters(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        const size_t length = Utf8PrefixLength(text.substr(at));
        out += text.substr(at, length);
        at += length;
        // The scan stopped at a bad byte, which the loop's ++at then skips: 61 80 62 becomes "a",
        // U+FFFD, "b".
        if (at < text.size()) out += "\xEF\xBF\xBD";
    }
    return out;
}
