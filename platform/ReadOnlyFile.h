// A file opened for reading only, if it is a regular file: a FIFO would wait
// for a writer and a device (/dev/zero, COM1, NUL) never ends or answers
// something else; neither is a file of data. Paths are UTF-8 on both systems
// (Windows opens them through their UTF-16 form, so a name outside the ANSI
// code page is the file named, never a look-alike).
#pragma once

#include <cstddef>
#include <string>

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False when the file cannot be opened or is no regular file; a path
    // holding a NUL names no file (the system would end it there).
    bool Open(const std::string& path);
    // Up to `count` bytes into `dest`; 0 at the end of the file, -1 when
    // the read failed.
    long Read(char* dest, size_t count);
    // Back to the first byte; false when the system refused.
    bool Rewind();

private:
    void Close();
#ifdef _WIN32
    void* m_handle = nullptr;  // HANDLE; null while closed
#else
    int m_fd = -1;
#endif
};
