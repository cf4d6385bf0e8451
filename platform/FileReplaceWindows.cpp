#include "platform/FileReplace.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>

#include <windows.h>

#include "platform/FileText.h"
#include "platform/WideText.h"

namespace {

// A fresh temporary file beside the file, and the name that ReplaceFileW
// parks the old file under while it swaps them.
struct Temporary {
    std::wstring path;
    std::wstring backup;
    HANDLE file = INVALID_HANDLE_VALUE;
};

std::string Hex(uint64_t value) {
    char digits[16];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
}

// CREATE_NEW never opens what is already there, a link planted under the
// name included: a name in use is passed over for the next one. The process
// number, the time and a count make the names of concurrent writers differ.
bool CreateTemporary(const std::string& path, Temporary& temporary) {
    static std::atomic<uint32_t> count{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string stem = path + "." + Hex(GetCurrentProcessId()) + "-" + Hex(GetTickCount64()) + "-" +
                                 Hex(count.fetch_add(1));
        temporary.path = WideFromUtf8(stem + ".tmp");
        temporary.backup = WideFromUtf8(stem + ".old");
        temporary.file = CreateFileW(temporary.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (temporary.file != INVALID_HANDLE_VALUE) return true;
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool WriteAll(HANDLE file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// Puts the temporary file in the place of the file. ReplaceFileW keeps the
// old file's access list and creation time; it is given a backup name
// because without one some of its failures leave the old file under a name
// of its own choosing, or gone. With one, every failure leaves the old file
// under its name or the backup name, from where it goes back.
// A new file (no attributes) is moved into place.
bool PutInPlace(const std::wstring& target, const std::optional<DWORD>& attributes, const Temporary& temporary) {
    if (!attributes)
        return MoveFileExW(temporary.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    // The attributes are given here too: Wine's ReplaceFileW does not carry
    // them over.
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = *attributes & kKept;
    if (!SetFileAttributesW(temporary.path.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)) return false;
    // IGNORE_MERGE_ERRORS: a user who may change the file but not its access
    // list (Modify rights in a shared folder) can still save; the file then
    // has the folder's access list, as a new file there would.
    if (ReplaceFileW(target.c_str(), temporary.path.c_str(), temporary.backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
        DeleteFileW(temporary.backup.c_str());
        return true;
    }
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        MoveFileExW(temporary.backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

// A symbolic link or a junction: ReplaceFileW would put a plain file in its
// place. Other reparse points (OneDrive's files kept online) are files.
bool IsLink(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    FindClose(search);
    return IsReparseTagNameSurrogate(found.dwReserved0);
}

// The file's attributes, or nothing when there is no file yet; false when
// it must not be replaced. A read-only file is the user's word that it
// stays as it is.
bool FindTarget(const std::wstring& target, std::optional<DWORD>& attributes) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data))
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    attributes = data.dwFileAttributes;
    constexpr DWORD kNotReplaced = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    return (*attributes & kNotReplaced) == 0 && ((*attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || !IsLink(target));
}

}  // namespace

bool ReplaceFileText(const std::string& path, size_t maxBytes, const FileChange& change) {
    const std::wstring target = WideFromUtf8(path);
    std::optional<DWORD> attributes;
    if (!FindTarget(target, attributes)) return false;
    std::optional<std::string> current;
    // A file that exists but cannot be read (a device, a huge file) is not replaced.
    if (attributes && !(current = ReadFileText(path, maxBytes))) return false;
    const std::optional<std::string> text = change(current);
    if (!text) return false;

    Temporary temporary;
    if (!CreateTemporary(path, temporary)) return false;
    bool ok = WriteAll(temporary.file, *text) && FlushFileBuffers(temporary.file);
    ok = CloseHandle(temporary.file) && ok;
    if (ok && PutInPlace(target, attributes, temporary)) return true;
    DeleteFileW(temporary.path.c_str());
    return false;
}
