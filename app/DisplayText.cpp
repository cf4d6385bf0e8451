#include "app/DisplayText.h"

namespace {

constexpr char32_t kByteStandIn = 0x100000;  // + the byte: U+100000 to U+1000FF

bool IsStandIn(char32_t code) {
    return code >= kByteStandIn && code <= kByteStandIn + 0xFF;
}

// The lead bytes of sequences of two, three and four bytes: the bits that
// mark them, and the least code point each length may carry.
struct Lead {
    unsigned char mask;
    unsigned char marks;
    size_t length;
    char32_t least;
};
constexpr Lead kLeads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// The length of the well-formed UTF-8 sequence that starts at `at`, with its
// code point; 0 when none starts there. Well-formed as RFC 3629 says: the
// shortest form, no UTF-16 surrogate, nothing above U+10FFFF; GTK refuses
// any other text.
size_t Sequence(const std::string& bytes, size_t at, char32_t& code) {
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (byte(at) < 0x80) {
        code = byte(at);
        return 1;
    }
    for (const Lead& lead : kLeads) {
        if ((byte(at) & lead.mask) != lead.marks) continue;
        if (bytes.size() - at < lead.length) return 0;
        code = byte(at) & static_cast<unsigned char>(~lead.mask);
        for (size_t i = 1; i < lead.length; ++i) {
            if ((byte(at + i) & 0xC0) != 0x80) return 0;
            code = (code << 6) | (byte(at + i) & 0x3F);
        }
        const bool wellFormed = code >= lead.least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        return wellFormed ? lead.length : 0;
    }
    return 0;  // a continuation byte, or a lead byte of no valid length
}

}  // namespace

wxString DisplayText(const std::string& bytes) {
    wxString text;
    for (size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const size_t length = Sequence(bytes, at, code);
        if (length == 0 || code == 0 || IsStandIn(code)) {
            // One byte at a time: a sequence that is a stand-in itself shows
            // as four, whose bytes follow on the next rounds.
            text += wxUniChar(static_cast<wxUint32>(kByteStandIn + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            text += wxUniChar(static_cast<wxUint32>(code));
            at += length;
        }
    }
    return text;
}
