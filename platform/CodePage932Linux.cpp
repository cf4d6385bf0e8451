#include "platform/CodePage932.h"

#include <iconv.h>

namespace {

// The whole text converted by glibc's iconv, or nothing when some part of
// it has no counterpart.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // One byte of code page 932 (half-width katakana) is three of UTF-8; no
    // character grows more either way.
    std::string out(text.size() * 3, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* put = out.data();
    size_t outLeft = out.size();
    const bool whole = ::iconv(cd, &in, &inLeft, &put, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    ::iconv_close(cd);
    if (!whole) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::optional<std::string> DecodeCodePage932(std::string_view bytes) { return Convert("UTF-8", "CP932", bytes); }

// glibc also gives a look-alike's bytes (81 60 for WAVE DASH, 5C for YEN
// SIGN); CodePage932FromUtf8 finds those by reading the bytes back.
std::optional<std::string> EncodeCodePage932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }
