#include "platform/FileText.h"

#include <cstdint>

#include <windows.h>

#include "platform/WideText.h"

std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes) {
    // No FILE_FLAG_BACKUP_SEMANTICS: a folder does not open.
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    // A name such as COM1 or NUL opens a device in any folder: only a file
    // on a disk is read.
    BY_HANDLE_FILE_INFORMATION info{};
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
              (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0 &&
              ((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) <= maxBytes;
    std::string text;
    char buffer[4096];
    while (ok) {
        DWORD got = 0;
        ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0;
        if (!ok || got == 0) break;
        text.append(buffer, got);
        // The file may have grown since GetFileInformationByHandle.
        ok = text.size() <= maxBytes;
    }
    CloseHandle(file);
    if (!ok) return std::nullopt;
    return text;
}

std::string_view SystemLineEnd() { return "\r\n"; }
