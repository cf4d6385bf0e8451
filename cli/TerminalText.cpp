/*
 * Makes outside text printable in one pass that steps by whole UTF-8 sequences, so a character is
 * either copied or escaped as a unit. Folding a message to one line happens first and feeds its
 * result to that pass.
 */
#include "cli/TerminalText.h"

#include <cstdint>
#include <cstdio>

#include "platform/Utf8Sequence.h"

namespace {

void AppendEscaped(std::string& out, uint8_t byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
    out += escape;
}

}  // namespace

namespace {

// On Windows a backslash separates the parts of every path shown: doubled,
// each would be unreadable, and no file name can hold one to be mistaken
// for an escape.
#ifdef _WIN32
constexpr bool kBackslashSeparates = true;
#else
constexpr bool kBackslashSeparates = false;
#endif

}  // namespace

std::string ForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c >= 0x80) {
            const size_t length = Utf8SequenceLength(text, i);
            // A byte that begins no valid sequence is taken alone, and the scan resumes at the
            // next one. U+0085 is valid but a C1 control, so both its bytes show: \xC2\x85.
            const std::string_view sequence = text.substr(i, length == 0 ? 1 : length);
            if (length == 0 || IsC1Control(sequence)) {
                for (const char byte : sequence) AppendEscaped(out, static_cast<uint8_t>(byte));
            } else {
                out.append(sequence);
            }
            i += sequence.size();
            continue;
        }
        if (c == '\\' && !kBackslashSeparates) out += "\\\\";
        else if (c < 0x20 || c == 0x7F) AppendEscaped(out, c);
        else out += static_cast<char>(c);
        ++i;
    }
    return out;
}

std::string OneLine(std::string_view text) {
    std::string line;
    bool lineEnd = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            lineEnd = true;
            continue;
        }
        // The blank waits for a following character, so "\nA\r\n\r\nB\n" gives "A B" with none at
        // either end.
        if (lineEnd && !line.empty()) line += ' ';
        lineEnd = false;
        line += c;
    }
    // Line ends must be gone by now, or they would show as \x0D and \x0A.
    return ForTerminal(line);
}
