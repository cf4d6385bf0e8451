/*
 * Cuts a file into lines through one fixed buffer and reads hexadecimal fields out of them. Next
 * steps over a pending LF, then hands out a view into the buffer when the line's end is already
 * there. Otherwise NextAcrossBuffers follows the line through as many refills as it takes and
 * copies its start to kept_. Both paths leave begin_ and afterCr_ ready for the following line.
 * HexValue and HexNumber share one scan and differ in which fields they accept.
 */
#include "image/LineFields.h"


#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<int8_t, 256> MakeDigitTable() {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table['A' + i] = static_cast<int8_t>(10 + i);
        table['a' + i] = static_cast<int8_t>(10 + i);
    }
    return table;
}

constexpr std::array<int8_t, 256> kDigit = MakeDigitTable();

// White space as the C locale knows it; bytes above 0x7F are never blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The first CR or LF, or nullptr when the bytes hold neither.
const char* FindLineEnd(const char* bytes, size_t count) {
    const char* end = bytes + count;
    const char* hit = std::find_if(bytes, end, [](char c) { return c == '\n' || c == '\r'; });
    return hit == end ? nullptr : hit;
}

// Searches one piece of a line that starts `lineOffset` bytes into it and answers with the
// position in the whole line: a hit at index 3 of a piece at offset 65536 gives 65539. Only the
// piece at offset 0 skips a character, the line's first.
uint64_t FindColon(const char* bytes, size_t count, uint64_t lineOffset) {
    const size_t from = lineOffset == 0 ? 1 : 0;
    if (count <= from) return Line::kNoColon;
    const void* hit = std::memchr(bytes + from, ':', count - from);
    if (hit == nullptr) return Line::kNoColon;
    return lineOffset + static_cast<uint64_t>(static_cast<const char*>(hit) - bytes);
}

}  // namespace

namespace {

// A field read as a hexadecimal number, and where its digits stopped.
struct HexScan {
    uint32_t value = 0;
    size_t digits = 0;  // hexadecimal digits read
    size_t end = 0;     // position of the first character after them
};

HexScan ScanHex(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && IsBlank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    // The prefix does not count as digits, so a bare "0x" is 0 for HexValue and no number for
    // HexNumber.
    if (i + 1 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X')) i += 2;
    HexScan scan;
    for (; i < field.size(); ++i, ++scan.digits) {
        const int digit = kDigit[static_cast<unsigned char>(field[i])];
        if (digit < 0) break;
        // Longer fields wrap modulo 2^32 and keep their last eight digits: "123456789" gives
        // 0x23456789.
        scan.value = scan.value * 16 + static_cast<uint32_t>(digit);
    }
    scan.end = i;
    // "-1" becomes 0xFFFFFFFF, of which a byte field keeps 0xFF.
    if (negative) scan.value = 0u - scan.value;
    return scan;
}

}  // namespace

uint32_t HexValue(std::string_view field) { return ScanHex(field).value; }

std::optional<uint32_t> HexNumber(std::string_view field) {
    const HexScan scan = ScanHex(field);
    if (scan.digits == 0) return std::nullopt;
    if (!std::all_of(field.begin() + static_cast<std::ptrdiff_t>(scan.end), field.end(), IsBlank)) return std::nullopt;
    return scan.value;
}

LineReader::LineReader() : buffer_(new char[kBufferBytes]) { kept_.reserve(kKeptBytes); }

LineReader::~LineReader() = default;

bool LineReader::Open(const std::string& path) { return file_.Open(path); }

void LineReader::Rewind() {
    // A CR seen before the rewind must not swallow a LF that opens the file.
    afterCr_ = false;
    if (bufferOffset_ == 0) {
        begin_ = 0;
        return;
    }
    // With end_ at 0 the next call has to read again, and Refill then adds nothing to the offset.
    begin_ = end_ = 0;
    bufferOffset_ = 0;
    if (!file_.Rewind()) failed_ = true;
}

bool LineReader::Refill() {
    // The old fill has to be added before end_ is cleared, to give the offset of the bytes read
    // next.
    bufferOffset_ += end_;
    begin_ = end_ = 0;
    if (failed_) return false;
    const long got = file_.Read(buffer_.get(), kBufferBytes);
    if (got < 0) {
        failed_ = true;
        return false;
    }
    end_ = static_cast<size_t>(got);
    return got > 0;
}

// Moves past a LF that completes a CR LF line end; false at the end of the file.
bool LineReader::AtLineStart() {
    // When a CR was the last byte of the buffer, its LF arrives with the refill and is skipped
    // here. If that LF was also the last byte of the file, the loop asks for more, gets nothing
    // and reports no extra empty line.
    while (begin_ < end_ || Refill()) {
        if (!afterCr_) return true;
        afterCr_ = false;
        if (buffer_[begin_] == '\n') ++begin_;
    }
    return false;
}

bool LineReader::Next(Line& line) {
    if (!AtLineStart()) return false;
    const char* start = buffer_.get() + begin_;
    const char* lineEnd = FindLineEnd(start, end_ - begin_);
    // Nothing has been consumed yet, so the slower path starts again from the first character of
    // the line.
    if (lineEnd == nullptr) return NextAcrossBuffers(line);

    // The whole line is in the buffer: hand it out in place.
    const auto length = static_cast<size_t>(lineEnd - start);
    afterCr_ = *lineEnd == '\r';
    begin_ += length + 1;
    line.text = std::string_view(start, std::min(length, kKeptBytes));
    line.length = length;
    line.colon = FindColon(start, length, 0);
    line.blank = std::all_of(start, lineEnd, IsSpaceOrTab);
    return true;
}

bool LineReader::NextAcrossBuffers(Line& line) {
    kept_.clear();
    uint64_t length = 0;
    uint64_t colon = Line::kNoColon;
    bool blank = true;
    bool ended = false;
    while (!ended) {
        // A last line without a line end is still handed out. It holds at least one byte, since
        // AtLineStart found one. A read error ends the line the same way, with failed_ set for the
        // caller to test.
        if (begin_ == end_ && !Refill()) break;
        const char* start = buffer_.get() + begin_;
        const size_t available = end_ - begin_;
        const char* lineEnd = FindLineEnd(start, available);
        const size_t take = lineEnd ? static_cast<size_t>(lineEnd - start) : available;
        if (take > 0) {
            // `length` still counts only the earlier pieces here, which makes it this piece's
            // offset; it must grow after the search.
            if (colon == Line::kNoColon) colon = FindColon(start, take, length);
            if (kept_.size() < kKeptBytes) kept_.append(start, std::min(take, kKeptBytes - kept_.size()));
            blank = blank && std::all_of(start, start + take, IsSpaceOrTab);
            length += take;
        }
        begin_ += take;
        if (lineEnd != nullptr) {
            afterCr_ = *lineEnd == '\r';
            ++begin_;
            ended = true;
        }
    }
    line.text = kept_;
    line.length = length;
    line.colon = colon;
    line.blank = blank;
    return true;
}
