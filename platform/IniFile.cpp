#include "platform/IniFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileText.h"

namespace ini {
namespace {

// Settings files are a few hundred bytes; a far larger one is no settings
// file of ours (a log or an image named by mistake) and must neither fill the
// memory nor be replaced by a few keys.
constexpr size_t kMaxFileBytes = 1 << 20;

// The lines of a file, each with its own line end ("\n", "\r\n", or none
// for a last line without one), so that a rewrite keeps the file as it was
// wherever no key changes. The lookups trim the ends away with the blanks.
using FileLines = std::vector<std::string>;

// The file's lines; false when it is missing or no settings file.
bool ReadLines(const std::string& path, FileLines& out) {
    const std::optional<std::string> text = ReadFileText(path, kMaxFileBytes);
    if (!text) return false;
    for (size_t start = 0; start < text->size();) {
        const size_t lf = text->find('\n', start);
        const size_t end = lf == std::string::npos ? text->size() : lf + 1;
        out.push_back(text->substr(start, end - start));
        start = end;
    }
    return true;
}

// The line end that added lines take: the file's first one, LF for a new file.
std::string LineEndOf(const FileLines& file) {
    for (const std::string& line : file) {
        if (line.back() != '\n') continue;
        return line.size() > 1 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
    }
    return "\n";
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
    for (size_t i = 0; i < file.size(); ++i) {
        std::string_view name;
        if (!SectionName(file[i], name)) continue;
        if (span.header != std::string::npos) {
            span.end = i;
            return span;
        }
        if (EqualNoCase(name, section)) span.header = i;
    }
    span.end = file.size();
    return span;
}

bool FindValue(const FileLines& file, const std::string& section, const std::string& key, std::string& value) {
    SectionSpan span = FindSection(file, section);
    if (span.header == std::string::npos) return false;
    for (size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (KeyValue(file[i], k, v) && EqualNoCase(k, key)) {
            // A value written in matching quotes reads without them.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            value.assign(v);
            return true;
        }
    }
    return false;
}

// The file that a write replaces: the settings file itself, or the file its
// symbolic link leads to, so that the link stays.
struct Target {
    std::string path;
    bool exists = false;
    struct stat st {};
};

// False when the file must not be replaced: no regular file, too large, not
// the user's own, read-only, or a link that leads nowhere (a dangling link
// could point into another user's folder) or that another user made (in a
// shared folder it could lead to a file of the user's own, such as a shell's
// start-up file, which the write would replace with settings). A link made
// by root is the system's and is followed.
bool FindTarget(const std::string& path, Target& target) {
    target.path = path;
    if (::lstat(path.c_str(), &target.st) != 0) return errno == ENOENT;
    if (S_ISLNK(target.st.st_mode)) {
        if (target.st.st_uid != ::geteuid() && target.st.st_uid != 0) return false;
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        if (!resolved || ::stat(resolved.get(), &target.st) != 0) return false;
        target.path = resolved.get();
    }
    target.exists = true;
    const struct stat& st = target.st;
    return S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxFileBytes && st.st_uid == ::geteuid() &&
           (st.st_mode & S_IWUSR) != 0;
}

// The process's file-creation mask; umask has no call that only reads it.
mode_t CreationMask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Gives the new file the old one's group and permission bits; a new
// settings file gets the usual 0666 less the umask. mkstemp made it 0600.
bool TakeOverMode(int fd, const Target& target) {
    if (!target.exists) return ::fchmod(fd, 0666 & ~CreationMask()) == 0;
    struct stat st {};
    // chown clears the set-group-ID bit, so the group comes before the mode.
    return ::fstat(fd, &st) == 0 && (st.st_gid == target.st.st_gid || ::fchown(fd, -1, target.st.st_gid) == 0) &&
           ::fchmod(fd, target.st.st_mode & 07777) == 0;
}

// Writes the text to a fresh file beside the target and renames it over the
// target: the rename is atomic within one folder, and mkstemp's random name
// cannot be a link planted in advance. A text that the next read would take
// for no settings file (past its size limit) is not written: the file keeps
// what it had, rather than every setting being lost from then on.
bool ReplaceFile(const Target& target, const FileLines& file) {
    std::string text;
    for (const std::string& line : file) text += line;
    if (text.size() > kMaxFileBytes) return false;

    std::string temp = target.path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = TakeOverMode(fd, target) && WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), target.path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

// Replaces the key's value in place, or adds the key to the end of its
// section's keys, or adds the section at the end of the file.
void SetValue(FileLines& file, const std::string& section, const std::string& key, const std::string& value) {
    // A line break inside a value would end the line early and could forge
    // keys of its own: such a value is stored empty.
    const std::string safe = value.find_first_of("\r\n") == std::string::npos ? value : "";
    const std::string eol = LineEndOf(file);
    // A last line without a line end gets one before lines follow it.
    const auto endLastLine = [&] {
        if (!file.empty() && file.back().back() != '\n') file.back() += eol;
    };

    SectionSpan span = FindSection(file, section);
    if (span.header == std::string::npos) {
        if (!file.empty() && !Trim(file.back()).empty()) {
            endLastLine();
            file.push_back(eol);
        }
        endLastLine();
        file.push_back("[" + section + "]" + eol);
        file.push_back(key + "=" + safe + eol);
        return;
    }
    size_t insertAt = span.header + 1;
    for (size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (KeyValue(file[i], k, v) && EqualNoCase(k, key)) {
            // The line keeps its own end.
            const size_t kept = file[i].find_last_not_of("\r\n") + 1;
            file[i] = key + "=" + safe + file[i].substr(kept);
            return;
        }
        if (!Trim(file[i]).empty()) insertAt = i + 1;
    }
    if (insertAt == file.size()) endLastLine();
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + safe + eol);
}

}  // namespace

Profile::Profile(const std::string& path) { ReadLines(path, m_lines); }

std::string Profile::GetString(const std::string& section, const std::string& key, const std::string& def) const {
    std::string value;
    return FindValue(m_lines, section, key, value) ? value : def;
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path) {
    FileLines file;
    std::string value;
    if (!ReadLines(path, file) || !FindValue(file, section, key, value)) return def;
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
    Target target;
    if (!FindTarget(path, target)) return false;
    FileLines file;
    // A file that exists but cannot be read is not replaced by these keys.
    if (target.exists && !ReadLines(target.path, file)) return false;
    for (const KeyValueText& value : values) SetValue(file, section, value.key, value.value);
    return ReplaceFile(target, file);
}

}  // namespace ini
