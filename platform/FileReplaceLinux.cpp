#include "platform/FileReplace.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileText.h"

namespace {

// The file that a write replaces: the file itself, or the file its symbolic
// link leads to, so that the link stays.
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
bool FindTarget(const std::string& path, size_t maxBytes, Target& target) {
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
    return S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maxBytes && st.st_uid == ::geteuid() &&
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
// file gets the usual 0666 less the umask. mkstemp made it 0600.
bool TakeOverMode(int fd, const Target& target) {
    if (!target.exists) return ::fchmod(fd, 0666 & ~CreationMask()) == 0;
    struct stat st {};
    // chown clears the set-group-ID bit, so the group comes before the mode.
    return ::fstat(fd, &st) == 0 && (st.st_gid == target.st.st_gid || ::fchown(fd, -1, target.st.st_gid) == 0) &&
           ::fchmod(fd, target.st.st_mode & 07777) == 0;
}

// Writes the text to a fresh file beside the target and renames it over the
// target: the rename is atomic within one folder, and mkstemp's random name
// cannot be a link planted in advance.
bool ReplaceFile(const Target& target, const std::string& text) {
    std::string temp = target.path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = TakeOverMode(fd, target) && WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), target.path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace

bool ReplaceFileText(const std::string& path, size_t maxBytes, const FileChange& change) {
    Target target;
    if (!FindTarget(path, maxBytes, target)) return false;
    std::optional<std::string> current;
    // A file that exists but cannot be read is not replaced.
    if (target.exists && !(current = ReadFileText(target.path, maxBytes))) return false;
    const std::optional<std::string> text = change(current);
    return text && ReplaceFile(target, *text);
}
