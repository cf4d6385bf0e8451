/*
 * Fetches the calling thread's last error code and turns a code into UTF-8 text.
 */
#include "platform/SystemError.h"

#include <windows.h>

#include "platform/WideText.h"

int LastSystemError() { return static_cast<int>(GetLastError()); }

std::string SystemErrorText(int code) {
    wchar_t* text = nullptr;
    // The user's language, as the system's own dialogs show it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length ? std::wstring(text, length) : L"";
    // FormatMessageW allocated the buffer, so it is freed once copied; after a failure the pointer
    // is still null, which LocalFree accepts.
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied".
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    return wide.empty() ? "error " + std::to_string(code) : Utf8FromWide(wide);
}
