// The same lines with other line ends: a file's CR-only or mixed twin,
// which every reader must read as the file itself, or the form of a text
// file that the program makes on the system the tests run on.
#pragma once

#include <string>
#include <string_view>

enum class LineEnds { Lf, CrLf, Cr, Mixed };

// The line end of a new text file on the system the tests run on.
#ifdef _WIN32
inline constexpr LineEnds kSystemLineEnds = LineEnds::CrLf;
#else
inline constexpr LineEnds kSystemLineEnds = LineEnds::Lf;
#endif

// Splits `text` at LF, CR LF and lone CR, and ends each line as `ends` says;
// a last line without a line end keeps none. Mixed takes LF, CR and CR LF in
// turn: a lone CR is never followed by a LF that would join it into one end.
inline std::string WithLineEnds(std::string_view text, LineEnds ends) {
    static constexpr std::string_view kMixed[] = {"\n", "\r", "\r\n"};
    std::string out;
    size_t turn = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        switch (ends) {
        case LineEnds::Lf: out += '\n'; break;
        case LineEnds::CrLf: out += "\r\n"; break;
        case LineEnds::Cr: out += '\r'; break;
        case LineEnds::Mixed: out += kMixed[turn++ % 3]; break;
        }
    }
    return out;
}
