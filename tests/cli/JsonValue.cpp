/*
 * Parses JSON text by recursive descent into a tree of JsonValue and answers lookups on that tree.
 * ParseJson runs a Parser once: Whole reads one value, Value picks the rule from the first
 * character, and Object and Array call Value again for what they hold. The rules share one read
 * position that moves forward only, and the first rule to return false ends the whole parse, so a
 * half-filled value is dropped and not repaired.
 */
#include "tests/cli/JsonValue.h"

#include <stdexcept>

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::optional<JsonValue> Whole() {
        JsonValue value;
        if (!Value(value)) return std::nullopt;
        Blanks();
        // Anything after the value refuses the text: {"a":1} x stops at the x.
        if (m_at != m_text.size()) return std::nullopt;
        return value;
    }

private:
    void Blanks() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r' ||
                                        m_text[m_at] == '\n'))
            ++m_at;
    }
    // Blanks are skipped even when c is not there. That does no harm, as they may stand before
    // every mark this is asked for.
    bool Take(char c) {
        Blanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool Word(std::string_view word) {
        // substr cuts the count at the end of the text, so "tru" compares unequal to "true" and is
        // not read past. It would throw for a position beyond the end, which the checks before
        // each step of m_at prevent. A mismatch leaves m_at alone, so Value can try the next word.
        if (m_text.substr(m_at, word.size()) != word) return false;
        m_at += word.size();
        return true;
    }

    bool Value(JsonValue& value) {
        Blanks();
        if (m_at >= m_text.size()) return false;
        const char c = m_text[m_at];
        if (c == '{') return Object(value);
        if (c == '[') return Array(value);
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return String(value.text);
        }
        if (Word("true") || Word("false")) {
            value.kind = JsonValue::Kind::Bool;
            // c was read before Word moved on, so it still holds the first letter.
            value.boolean = c == 't';
            return true;
        }
        // Nothing to set: callers pass a fresh value, whose kind is Null by default.
        if (Word("null")) return true;
        return Number(value);
    }

    bool Object(JsonValue& value) {
        value.kind = JsonValue::Kind::Object;
        ++m_at;
        if (Take('}')) return true;
        // A comma commits to another member. After {"a":1, the loop finds } where String needs a
        // quote, and the trailing comma is refused.
        do {
            std::string key;
            // String expects its quote at once and skips no blanks itself.
            Blanks();
            if (!String(key) || !Take(':')) return false;
            JsonValue member;
            if (!Value(member)) return false;
            // A repeated key is kept as a second member; operator[] then finds the first.
            value.members.emplace_back(std::move(key), std::move(member));
        } while (Take(','));
        return Take('}');
    }

    bool Array(JsonValue& value) {
        value.kind = JsonValue::Kind::Array;
        ++m_at;
        if (Take(']')) return true;
        do {
            JsonValue item;
            if (!Value(item)) return false;
            value.items.push_back(std::move(item));
        } while (Take(','));
        return Take(']');
    }

    bool Digits() {
        const size_t from = m_at;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
        return m_at > from;
    }

    bool Number(JsonValue& value) {
        const size_t from = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '-') ++m_at;
        // A leading zero stands alone. In 01 the number ends after the 0, and the 1 left over
        // makes the caller fail.
        if (m_at < m_text.size() && m_text[m_at] == '0') ++m_at;
        else if (!Digits()) return false;
        // The comma expression steps over the point, then demands a digit, so "1." is refused.
        if (m_at < m_text.size() && m_text[m_at] == '.' && (++m_at, !Digits())) return false;
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) ++m_at;
            if (!Digits()) return false;
        }
        value.kind = JsonValue::Kind::Number;
        // The spelling is kept and no conversion is done: -2.5e3 stays -2.5e3.
        value.text = std::string(m_text.substr(from, m_at - from));
        return true;
    }

    bool Hex4(uint32_t& unit) {
        // Checked once for all four digits, so the loop can index freely.
        if (m_at + 4 > m_text.size()) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            unit <<= 4;
            if (c >= '0' && c <= '9') unit |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') unit |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') unit |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    // Expects a code point up to 0x10FFFF that is no surrogate, as Escape ensures. U+00E9 takes
    // the second branch: 0xC0 | 3 is C3 and 0x80 | 0x29 is A9.
    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Escape(std::string& out) {
        if (m_at >= m_text.size()) return false;
        const char c = m_text[m_at++];
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        uint32_t unit = 0;
        if (!Hex4(unit)) return false;
        // A low surrogate is valid only after a high one, which the next branch reads as a pair.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            uint32_t low = 0;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
        return true;
    }

    bool String(std::string& out) {
        if (m_at >= m_text.size() || m_text[m_at] != '"') return false;
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') return true;
            // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative and
            // refuse them as controls.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') out += c;
            else if (!Escape(out)) return false;
        }
        return false;
    }

    std::string_view m_text;
    size_t m_at = 0;
};

}  // namespace

bool JsonValue::Has(const std::string& key) const {
    for (const auto& member : members)
        if (member.first == key) return true;
    return false;
}

const JsonValue& JsonValue::operator[](const std::string& key) const {
    for (const auto& member : members)
        if (member.first == key) return member.second;
    throw std::out_of_range("no member " + key);
}

int64_t JsonValue::Integer() const {
    // Judged by spelling, not by value: 1e3 is refused too. A number too large for stoll makes it
    // throw std::out_of_range.
    if (kind != Kind::Number || text.find_first_of(".eE") != std::string::npos)
        throw std::invalid_argument("not an integer: " + text);
    return std::stoll(text);
}

std::vector<std::string> JsonValue::Keys() const {
    std::vector<std::string> keys;
    for (const auto& member : members) keys.push_back(member.first);
    return keys;
}

std::optional<JsonValue> ParseJson(std::string_view text) { return Parser(text).Whole(); }
