#include "platform/ReadOnlyFile.h"

#include <climits>

#include <windows.h>

#include "platform/WideText.h"

ReadOnlyFile::~ReadOnlyFile() { Close(); }

void ReadOnlyFile::Close() {
    if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

bool ReadOnlyFile::Open(const std::string& path) {
    Close();
    if (path.empty() || path.find('\0') != std::string::npos) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // Others may read and even replace the file meanwhile, as on Linux: the
    // readers notice a file that changed between their two passes.
    HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    m_handle = handle;
    // A disk file, not a pipe, a console or a device such as COM1 or NUL
    // (those are FILE_TYPE_CHAR or FILE_TYPE_PIPE). A folder does not open
    // without FILE_FLAG_BACKUP_SEMANTICS.
    if (GetFileType(handle) == FILE_TYPE_DISK) return true;
    Close();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
}

long ReadOnlyFile::Read(char* dest, size_t count) {
    DWORD got = 0;
    const DWORD asked = count > INT_MAX ? INT_MAX : static_cast<DWORD>(count);
    if (!ReadFile(static_cast<HANDLE>(m_handle), dest, asked, &got, nullptr)) return -1;
    return static_cast<long>(got);
}

bool ReadOnlyFile::Rewind() {
    LARGE_INTEGER start{};
    return SetFilePointerEx(static_cast<HANDLE>(m_handle), start, nullptr, FILE_BEGIN) != 0;
}
