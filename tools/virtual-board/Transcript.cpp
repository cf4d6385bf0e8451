/*
 * Writes the line's traffic as text, using current_ to know which direction's line is open.
 * Without a file every method does nothing.
 */
#include "tools/virtual-board/Transcript.h"

#include <cerrno>
#include <system_error>

Transcript::Transcript(const std::string& path) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) throw std::system_error(errno, std::generic_category(), "cannot create " + path);
}

Transcript::~Transcript() {
    if (!file_) return;
    EndLine();
    std::fclose(file_);
}

void Transcript::Record(Direction direction, std::uint8_t byte) {
    if (!file_) return;
    // A change of direction, or a line ended since the last byte, starts a newly labelled line.
    if (direction != current_) {
        EndLine();
        std::fputs(direction == Direction::Pc ? "PC" : "BL", file_);
        current_ = direction;
    }
    std::fprintf(file_, " %02X", byte);
}

void Transcript::Note(std::string_view text) {
    if (!file_) return;
    EndLine();
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(file_, "-- %.*s\n", static_cast<int>(text.size()), text.data());
}

void Transcript::EndLine() {
    if (!file_ || current_ == Direction::None) return;
    std::fputc('\n', file_);
    current_ = Direction::None;
}

void Transcript::Flush() {
    if (file_) std::fflush(file_);
}
