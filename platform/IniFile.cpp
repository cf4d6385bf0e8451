#include "platform/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace ini {
namespace {

struct FileLines {
    std::vector<std::string> lines;  // without their line ends
    std::string eol = "\n";          // the file's own line end, kept on rewrite
    bool endsWithEol = true;
};

bool ReadLines(const std::string& path, FileLines& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    size_t start = 0;
    bool sawCrLf = false;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            out.lines.push_back(text.substr(start));
            out.endsWithEol = false;
            break;
        }
        size_t end = lf;
        if (end > start && text[end - 1] == '\r') {
            --end;
            sawCrLf = true;
        }
        out.lines.push_back(text.substr(start, end - start));
        start = lf + 1;
    }
    if (sawCrLf) out.eol = "\r\n";
    return true;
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

SectionSpan FindSection(const FileLines& file, const std::string& section) {
    SectionSpan span;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        std::string_view name;
        if (!SectionName(file.lines[i], name)) continue;
        if (span.header != std::string::npos) {
            span.end = i;
            return span;
        }
        if (EqualNoCase(name, section)) span.header = i;
    }
    span.end = file.lines.size();
    return span;
}

bool FindValue(const std::string& section, const std::string& key, const std::string& path,
               std::string& value) {
    FileLines file;
    if (!ReadLines(path, file)) return false;
    SectionSpan span = FindSection(file, section);
    if (span.header == std::string::npos) return false;
    for (size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (KeyValue(file.lines[i], k, v) && EqualNoCase(k, key)) {
            // A value written in matching quotes reads without them.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            value.assign(v);
            return true;
        }
    }
    return false;
}

bool WriteLines(const std::string& path, const FileLines& file) {
    std::string text;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        text += file.lines[i];
        if (i + 1 < file.lines.size() || file.endsWithEol) text += file.eol;
    }
    // Write a sibling file and rename it over the old one, so that a crash
    // never leaves half a settings file; fall back to rewriting in place
    // where the folder does not let us create a file.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;
    const std::string temp = path + ".tmp";
    if (FILE* f = std::fopen(temp.c_str(), "wb")) {
        bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = (std::fclose(f) == 0) && ok;
        if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
        ::unlink(temp.c_str());
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return (std::fclose(f) == 0) && ok;
}

}  // namespace

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path) {
    std::string value;
    if (!FindValue(section, key, path, value)) return def;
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
    std::string value;
    return FindValue(section, key, path, value) ? value : def;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    // A line break inside a value would end the line early and could forge
    // keys of its own: such a value is stored empty.
    const std::string safe = value.find_first_of("\r\n") == std::string::npos ? value : "";
    const std::string line = key + "=" + safe;

    FileLines file;
    ReadLines(path, file);  // a missing file is created
    SectionSpan span = FindSection(file, section);
    if (span.header == std::string::npos) {
        if (!file.lines.empty() && !Trim(file.lines.back()).empty()) file.lines.push_back("");
        file.lines.push_back("[" + section + "]");
        file.lines.push_back(line);
        file.endsWithEol = true;
        return WriteLines(path, file);
    }
    size_t insertAt = span.header + 1;
    for (size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (KeyValue(file.lines[i], k, v) && EqualNoCase(k, key)) {
            file.lines[i] = line;
            return WriteLines(path, file);
        }
        if (!Trim(file.lines[i]).empty()) insertAt = i + 1;
    }
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
    if (insertAt == file.lines.size() - 1) file.endsWithEol = true;
    return WriteLines(path, file);
}

}  // namespace ini
