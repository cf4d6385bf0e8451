#include "image/LineFields.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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

uint64_t FindColon(const char* bytes, size_t count, uint64_t lineOffset) {
    const size_t from = lineOffset == 0 ? 1 : 0;
    if (count <= from) return Line::kNoColon;
    const void* hit = std::memchr(bytes + from, ':', count - from);
    if (hit == nullptr) return Line::kNoColon;
    return lineOffset + static_cast<uint64_t>(static_cast<const char*>(hit) - bytes);
}

}  // namespace

uint32_t HexValue(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && IsBlank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i + 1 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X')) i += 2;
    uint32_t value = 0;
    for (; i < field.size(); ++i) {
        const int digit = kDigit[static_cast<unsigned char>(field[i])];
        if (digit < 0) break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return negative ? 0u - value : value;
}

LineReader::LineReader() : buffer_(new char[kBufferBytes]) { kept_.reserve(kKeptBytes); }

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

void LineReader::Rewind() {
    if (bufferOffset_ == 0) {
        begin_ = 0;
        return;
    }
    begin_ = end_ = 0;
    bufferOffset_ = 0;
    if (::lseek(fd_, 0, SEEK_SET) != 0) failed_ = true;
}

bool LineReader::Refill() {
    bufferOffset_ += end_;
    begin_ = end_ = 0;
    if (failed_) return false;
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.get(), kBufferBytes);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        failed_ = true;
        return false;
    }
    end_ = static_cast<size_t>(got);
    return got > 0;
}

bool LineReader::Next(Line& line) {
    if (begin_ == end_ && !Refill()) return false;
    const char* start = buffer_.get() + begin_;
    const void* lf = std::memchr(start, '\n', end_ - begin_);
    if (lf == nullptr) return NextAcrossBuffers(line);

    // The whole line is in the buffer: hand it out in place.
    const size_t raw = static_cast<size_t>(static_cast<const char*>(lf) - start);
    const size_t length = raw > 0 && start[raw - 1] == '\r' ? raw - 1 : raw;
    begin_ += raw + 1;
    line.text = std::string_view(start, std::min(length, kKeptBytes));
    line.length = length;
    line.colon = FindColon(start, length, 0);
    return true;
}

bool LineReader::NextAcrossBuffers(Line& line) {
    kept_.clear();
    uint64_t raw = 0;
    uint64_t colon = Line::kNoColon;
    char last = '\0';
    bool ended = false;
    while (!ended) {
        if (begin_ == end_ && !Refill()) break;
        const char* start = buffer_.get() + begin_;
        const size_t available = end_ - begin_;
        const void* lf = std::memchr(start, '\n', available);
        const size_t take = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : available;
        if (take > 0) {
            if (colon == Line::kNoColon) colon = FindColon(start, take, raw);
            if (kept_.size() < kKeptBytes) kept_.append(start, std::min(take, kKeptBytes - kept_.size()));
            last = start[take - 1];
            raw += take;
        }
        begin_ += take;
        if (lf != nullptr) {
            ++begin_;
            ended = true;
        }
    }
    // A CR counts as a line end only just before a LF; the last line of a
    // file without a LF keeps it.
    const uint64_t length = ended && last == '\r' ? raw - 1 : raw;
    line.text = std::string_view(kept_).substr(0, static_cast<size_t>(std::min<uint64_t>(length, kKeptBytes)));
    line.length = length;
    line.colon = colon;
    return true;
}
