#include "platform/ReadOnlyFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyFile::~ReadOnlyFile() { Close(); }

void ReadOnlyFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool ReadOnlyFile::Open(const std::string& path) {
    Close();
    if (path.find('\0') != std::string::npos) {
        errno = ENOENT;
        return false;
    }
    // O_NONBLOCK lets a FIFO without a writer open at once, so that it can be
    // told apart and refused; on a regular file the flag has no effect.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) return false;
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
    Close();
    return false;
}

long ReadOnlyFile::Read(char* dest, size_t count) {
    ssize_t got;
    do {
        got = ::read(m_fd, dest, count);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool ReadOnlyFile::Rewind() { return ::lseek(m_fd, 0, SEEK_SET) == 0; }
