/*
 * Walks both names side by side, a digit run or a single byte at a time, until the first
 * difference decides.
 */
#include "platform/NaturalOrder.h"

#include <cstddef>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t DigitRunEnd(std::string_view s, size_t from) {
    while (from < s.size() && IsDigit(s[from])) ++from;
    return from;
}

// -1, 0 or 1 for two runs of digits, by value.
int CompareNumbers(std::string_view x, std::string_view y) {
    size_t zx = x.find_first_not_of('0');
    size_t zy = y.find_first_not_of('0');
    // A run of zeros only becomes empty and so ranks below any other value.
    std::string_view vx = zx == std::string_view::npos ? std::string_view{} : x.substr(zx);
    std::string_view vy = zy == std::string_view::npos ? std::string_view{} : y.substr(zy);
    // Without leading zeros the longer run is the larger number, so no conversion can overflow:
    // "10" beats "2" on length alone.
    if (vx.size() != vy.size()) return vx.size() < vy.size() ? -1 : 1;
    if (int c = vx.compare(vy); c != 0) return c < 0 ? -1 : 1;
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return 0;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ei = DigitRunEnd(a, i);
            size_t ej = DigitRunEnd(b, j);
            if (int c = CompareNumbers(a.substr(i, ei - i), b.substr(j, ej - j)); c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Unsigned, so that bytes above 0x7F sort after ASCII even where char is signed.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // At least one name is used up here; equal names give false, as a strict ordering must.
    return a.size() - i < b.size() - j;
}
