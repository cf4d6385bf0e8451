#include "platform/CodePage932.h"

#include <algorithm>
#include <cstdint>

#include "platform/Utf8Sequence.h"

namespace {

// Length of the character at bytes[at] by the code page's byte ranges, or 0
// when none starts there. The ranges are checked here, not left to the
// system: Windows's table reads 0x80 as U+0080 where glibc finds no
// character, and a settings file must read the same on both.
size_t CharacterLength(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF)) return 1;
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) || at + 1 >= bytes.size()) return 0;
    const uint8_t trail = byte(at + 1);
    return trail >= 0x40 && trail <= 0xFC && trail != 0x7F ? 2 : 0;
}

bool IsWhole(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = CharacterLength(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

std::string Utf8FromCodePage932(std::string_view bytes) {
    if (IsWhole(bytes))
        if (std::optional<std::string> utf8 = DecodeCodePage932(bytes)) return *utf8;
    // Character by character: the rest of the text still reads.
    std::string utf8;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = CharacterLength(bytes, at);
        const std::string_view part = bytes.substr(at, std::max<size_t>(length, 1));
        const std::optional<std::string> character = length == 0 ? std::nullopt : DecodeCodePage932(part);
        utf8 += character ? *character : std::string(part);
        at += part.size();
    }
    return utf8;
}

std::optional<std::string> CodePage932FromUtf8(std::string_view utf8) {
    std::string bytes;
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = Utf8PrefixLength(utf8.substr(at));
        if (length == 0) {
            bytes += utf8[at++];
            continue;
        }
        const std::optional<std::string> run = EncodeCodePage932(utf8.substr(at, length));
        if (!run) return std::nullopt;
        bytes += *run;
        at += length;
    }
    // Only bytes that read back as the text itself are its exact form: a
    // look-alike reads back as another character, and so do bytes that were
    // no UTF-8 but are a character of the code page.
    if (Utf8FromCodePage932(bytes) != utf8) return std::nullopt;
    return bytes;
}
