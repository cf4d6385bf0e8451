// Lines and hexadecimal fields as the three firmware formats read them.
// A line is a byte string ended by LF, CR LF or a lone CR (some older tools
// and editors end lines in CR alone); a field is a fixed stretch of a line
// read as a lenient hexadecimal number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ReadOnlyFile.h"

// One line, without its line end. `text` stays valid until the next call
// of LineReader::Next or Rewind.
struct Line {
    static constexpr uint64_t kNoColon = UINT64_MAX;

    // The start of the line: all of it, or its first kKeptBytes bytes.
    std::string_view text;
    // Length of the whole line in bytes.
    uint64_t length = 0;
    // Position of the first ':' from the second character on, or kNoColon.
    // The format choice and the address:data reader look for it anywhere
    // in the line, also beyond the kept start.
    uint64_t colon = kNoColon;
    // The whole line holds nothing but spaces and tabs, or nothing at all.
    bool blank = true;
};

// Reads a file line by line through a fixed buffer, so that memory stays
// the same whatever the file holds, even a single line of gigabytes.
class LineReader {
public:
    // Every field of the three formats lies within the first 521 characters
    // (an Intel HEX data record of 255 bytes with its checksum ends there);
    // of a longer line only its start is kept.
    static constexpr size_t kKeptBytes = 1024;

    LineReader();
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens the file read-only; false when it cannot be opened or is no
    // regular file. A FIFO would wait for a writer and a device such as
    // /dev/zero never ends: neither is a firmware file.
    bool Open(const std::string& path);
    // Goes back to the first line.
    void Rewind();
    // The next line; false when the file has no more lines. A read error
    // ends the lines as the end of the file would and sets Failed().
    bool Next(Line& line);
    bool Failed() const { return failed_; }

private:
    static constexpr size_t kBufferBytes = 64 * 1024;

    bool Refill();
    bool AtLineStart();
    bool NextAcrossBuffers(Line& line);

    ReadOnlyFile file_;
    std::unique_ptr<char[]> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    // File offset of buffer_[0]: a rewind while the buffer still holds the
    // start of the file needs no new read (the format choice reads the
    // first line, then the reader starts again from it).
    uint64_t bufferOffset_ = 0;
    std::string kept_;
    // The last line ended in a CR: a LF right after it belongs to the same
    // line end, also when it comes only with the next buffer.
    bool afterCr_ = false;
    bool failed_ = false;
};

// The field of `count` characters at `position`, cut where the line ends
// and empty when the line ends at or before `position`.
inline std::string_view Field(const Line& line, size_t position, size_t count) {
    if (position >= line.text.size()) return {};
    return line.text.substr(position, count);
}

// Value of a hexadecimal field: leading white space skipped, an optional
// sign, an optional 0x prefix, then hex digits up to the first other
// character. No digit gives 0; "-" negates modulo 2^32.
uint32_t HexValue(std::string_view field);

// The same reading for a field that must hold a number and nothing else: at
// least one hex digit where HexValue reads them, and only white space after
// them. Nothing for any other field.
std::optional<uint32_t> HexNumber(std::string_view field);

// A one-byte field keeps the low 8 bits of its value.
inline uint8_t HexByte(std::string_view field) { return static_cast<uint8_t>(HexValue(field)); }

// The two-character byte field at `position`.
inline uint8_t ByteAt(const Line& line, size_t position) { return HexByte(Field(line, position, 2)); }

// Reads two-character byte fields one after another and sums them, as the
// record checksums need.
class ByteCursor {
public:
    ByteCursor(const Line& line, size_t position, uint32_t sum) : line_(line), position_(position), sum_(sum) {}

    uint8_t Next() {
        const uint8_t value = ByteAt(line_, position_);
        position_ += 2;
        sum_ += value;
        return value;
    }
    uint32_t Sum() const { return sum_; }

private:
    const Line& line_;
    size_t position_;
    uint32_t sum_;
};
