#include "cli/JsonText.h"

#include <cstdint>
#include <cstdio>

#include "platform/Utf8Sequence.h"

namespace {

// \u and four upper-case hexadecimal digits, for a control character (C0,
// DEL or C1: each below U+0100).
std::string Escape(uint8_t codePoint) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(codePoint));
    return escape;
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c >= 0x80) {
            const size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
                continue;
            }
            const std::string_view sequence = text.substr(i, length);
            i += length;
            // Valid in JSON as it stands, but a line read on a terminal
            // would pass it to the terminal as a control.
            if (IsC1Control(sequence)) out += Escape(static_cast<uint8_t>(sequence[1]));
            else out.append(sequence);
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += Escape(c);
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string JsonText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return JsonString(value.get_ref<const std::string&>());
    if (value.is_object()) {
        std::string out = "{";
        for (const auto& [name, member] : value.items())
            out += (out.size() > 1 ? "," : "") + JsonString(name) + ":" + JsonText(member);
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (const auto& element : value) out += (out.size() > 1 ? "," : "") + JsonText(element);
        return out + "]";
    }
    return value.dump();
}
