#include "platform/CodePage932.h"

#include <climits>

#include <windows.h>

#include "platform/WideText.h"

namespace {

constexpr UINT kCodePage932 = 932;

}  // namespace

std::optional<std::string> DecodeCodePage932(std::string_view bytes) {
    if (bytes.empty()) return std::string();
    if (bytes.size() > INT_MAX / 2) return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    // MB_ERR_INVALID_CHARS: an unassigned pair fails the call instead of
    // coming out as the code page's default character, KATAKANA MIDDLE DOT.
    const int length = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length) != length)
        return std::nullopt;
    return Utf8FromWide(wide);
}

std::optional<std::string> EncodeCodePage932(std::string_view utf8) {
    if (utf8.empty()) return std::string();
    if (utf8.size() > INT_MAX / 2) return std::nullopt;
    const std::wstring wide = WideFromUtf8(utf8);
    const int size = static_cast<int>(wide.size());
    // WC_NO_BEST_FIT_CHARS: a character without an exact form becomes the
    // default character, and usedDefault says so, instead of a look-alike
    // (YEN SIGN as '\', which would split a path).
    BOOL usedDefault = FALSE;
    const int length =
        WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length, nullptr,
                            &usedDefault) != length ||
        usedDefault)
        return std::nullopt;
    return bytes;
}
