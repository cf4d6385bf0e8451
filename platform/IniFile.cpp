#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/CodePage932.h"
#include "platform/FileReplace.h"
#include "platform/FileText.h"
#include "platform/Utf8Sequence.h"

namespace ini {
namespace {

// Settings files are a few hundred bytes; a far larger one is no settings
// file of ours (a log or an image named by mistake) and must neither fill the
// memory nor be replaced by a few keys.
constexpr size_t kMaxFileBytes = 1 << 20;

enum class Encoding { Utf8, CodePage932 };

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A settings file as the lookups read it and as a rewrite keeps it.
struct FileLines {
    Encoding encoding = Encoding::Utf8;
    // Each line in UTF-8 with its own line end ("\n", "\r\n", or none for
    // a last line without one); the lookups trim the ends away with the blanks.
    std::vector<std::string> text;
    // The file's own bytes of each line that no write has changed, which a
    // rewrite keeps byte for byte; nothing for a line changed or added.
    std::vector<std::optional<std::string>> bytes;

    void Replace(size_t i, std::string line) {
        text[i] = std::move(line);
        bytes[i].reset();
    }
    void Insert(size_t at, std::string line) {
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::nullopt);
    }
    void Append(std::string line) { Insert(text.size(), std::move(line)); }
    // A last line without a line end gets one before lines follow it (a
    // line that is only a byte order mark needs none).
    void EndLastLine(std::string_view eol) {
        if (text.empty() || text.back().empty() || text.back().back() == '\n') return;
        text.back() += eol;
        if (bytes.back()) *bytes.back() += eol;
    }
};

// The lines of a file's bytes: UTF-8 when they all are, else code page 932.
// Both keep LF and CR as they are, so the lines are found in the bytes.
FileLines LinesOf(std::string_view bytes) {
    FileLines file;
    file.encoding = IsUtf8(bytes) ? Encoding::Utf8 : Encoding::CodePage932;
    for (size_t start = 0; start < bytes.size();) {
        const size_t lf = bytes.find('\n', start);
        const size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
        const std::string_view line = bytes.substr(start, end - start);
        file.bytes.emplace_back(line);
        file.text.push_back(file.encoding == Encoding::Utf8 ? std::string(line) : Utf8FromCodePage932(line));
        start = end;
    }
    // Notepad starts a UTF-8 file with a byte order mark: the first section
    // reads without it, and a rewrite keeps it.
    if (file.encoding == Encoding::Utf8 && !file.text.empty() && file.text[0].starts_with(kByteOrderMark))
        file.text[0].erase(0, kByteOrderMark.size());
    return file;
}

// The file's lines; false when it is missing or no settings file.
bool ReadLines(const std::string& path, FileLines& out) {
    const std::optional<std::string> bytes = ReadFileText(path, kMaxFileBytes);
    if (!bytes) return false;
    out = LinesOf(*bytes);
    return true;
}

// The bytes of the file in its own encoding: the untouched lines as they
// were, the others converted to code page 932 in a file in it; nothing when
// a line has no exact form there. Bytes of a value that are no UTF-8 (a
// Linux file name in another encoding) are written as they are.
std::optional<std::string> BytesInItsEncoding(const FileLines& file) {
    std::string out;
    for (size_t i = 0; i < file.text.size(); ++i) {
        std::optional<std::string> line = file.bytes[i];
        if (!line) line = file.encoding == Encoding::Utf8 ? file.text[i] : CodePage932FromUtf8(file.text[i]);
        if (!line) return std::nullopt;
        out += *line;
    }
    return out;
}

// The bytes that a write puts in the file: in the encoding that it had, as
// long as they read back as the lines meant. Else the whole file is written
// as UTF-8, rather than a value being lost or written as '?' or a
// look-alike: when a value has no form in code page 932 (an emoji, a Hangul
// path; the older program then reads the file's non-ASCII text wrongly), or
// when bytes that are no UTF-8 would make other text read as code page 932.
// Bytes that are no UTF-8 (left from the code page, or in a value) then
// become U+FFFD: the file must read as UTF-8 again.
std::string BytesOf(const FileLines& file) {
    const std::optional<std::string> bytes = BytesInItsEncoding(file);
    if (bytes && LinesOf(*bytes).text == file.text) return *bytes;
    std::string out;
    for (size_t i = 0; i < file.text.size(); ++i)
        out += file.encoding == Encoding::Utf8 && file.bytes[i] ? *file.bytes[i]
                                                                : WithReplacementCharacters(file.text[i]);
    return out;
}

// The line end that added lines take: the file's first one, or the system's
// for a file that has none yet.
std::string LineEndOf(const FileLines& file) {
    for (const std::string& line : file.text) {
        if (!line.ends_with('\n')) continue;
        return line.size() > 1 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
    }
    return std::string(kSystemLineEnd);
}

std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// "[Name]" -> Name; anything else -> no section header.
bool SectionName(std::string_view line, std::string_view& name) {
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// "Key=Value" -> Key, Value; comments (';') and lines without '=' are no keys.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Index range [begin, end) of the section's body lines; begin == npos when absent.
struct SectionSpan {
    size_t header = std::string::npos;
    size_t end = 0;
};

using Lines = std::vector<std::string>;

SectionSpan FindSection(const Lines& lines, const std::string& section) {
    SectionSpan span;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (!SectionName(lines[i], name)) continue;
        if (span.header != std::string::npos) {
            span.end = i;
            return span;
        }
        if (EqualNoCase(name, section)) span.header = i;
    }
    span.end = lines.size();
    return span;
}

bool FindValue(const Lines& lines, const std::string& section, const std::string& key, std::string& value) {
    SectionSpan span = FindSection(lines, section);
    if (span.header == std::string::npos) return false;
    for (size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (KeyValue(lines[i], k, v) && EqualNoCase(k, key)) {
            // A value written in matching quotes reads without them.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            value.assign(v);
            return true;
        }
    }
    return false;
}

// Replaces the key's value in place, or adds the key to the end of its
// section's keys, or adds the section at the end of the file.
void SetValue(FileLines& file, const std::string& section, const std::string& key, const std::string& value) {
    // A line break inside a value would end the line early and could forge
    // keys of its own: such a value is stored empty.
    const std::string safe = value.find_first_of("\r\n") == std::string::npos ? value : "";
    const std::string eol = LineEndOf(file);

    const Lines& lines = file.text;
    SectionSpan span = FindSection(lines, section);
    if (span.header == std::string::npos) {
        if (!lines.empty() && !Trim(lines.back()).empty()) {
            file.EndLastLine(eol);
            file.Append(eol);
        }
        file.EndLastLine(eol);
        file.Append("[" + section + "]" + eol);
        file.Append(key + "=" + safe + eol);
        return;
    }
    size_t insertAt = span.header + 1;
    for (size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (KeyValue(lines[i], k, v) && EqualNoCase(k, key)) {
            // The line keeps its own end.
            const size_t kept = lines[i].find_last_not_of("\r\n") + 1;
            file.Replace(i, key + "=" + safe + lines[i].substr(kept));
            return;
        }
        if (!Trim(lines[i]).empty()) insertAt = i + 1;
    }
    if (insertAt == lines.size()) file.EndLastLine(eol);
    file.Insert(insertAt, key + "=" + safe + eol);
}

}  // namespace

Profile::Profile(const std::string& path) {
    FileLines file;
    if (ReadLines(path, file)) m_lines = std::move(file.text);
}

std::string Profile::GetString(const std::string& section, const std::string& key, const std::string& def) const {
    std::string value;
    return FindValue(m_lines, section, key, value) ? value : def;
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path) {
    FileLines file;
    std::string value;
    if (!ReadLines(path, file) || !FindValue(file.text, section, key, value)) return def;
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        if (n > 0xFFFFFFFFLL) n = 0xFFFFFFFFLL;
    }
    if (negative) n = -n;
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(n)));
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path) {
    return Profile(path).GetString(section, key, def);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    return WritePrivateProfileStrings(section, {{key, value}}, path);
}

bool WritePrivateProfileStrings(const std::string& section, const std::vector<KeyValueText>& values,
                                const std::string& path) {
    const auto change = [&](const std::optional<std::string>& current) -> std::optional<std::string> {
        FileLines file = current ? LinesOf(*current) : FileLines{};
        for (const KeyValueText& value : values) SetValue(file, section, value.key, value.value);
        std::string bytes = BytesOf(file);
        // A text that the next read would take for no settings file (past its
        // size limit) is not written: the file keeps what it had, rather than
        // every setting being lost from then on.
        if (bytes.size() > kMaxFileBytes) return std::nullopt;
        return bytes;
    };
    return ReplaceFileText(path, kMaxFileBytes, change);
}

}  // namespace ini
