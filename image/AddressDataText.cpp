#include "image/CellWriter.h"
#include "image/ImageMessages.h"
#include "image/ImageReaders.h"

namespace {

// At most 8 address characters stand before the ':'.
constexpr uint64_t kLastColonAt = 8;

// True when the faulty line and every line after it are blank: the file
// only ends in empty lines and no data is lost by stopping there.
bool BlankToTheEnd(const Line& faulty, LineReader& file) {
    if (!faulty.blank) return false;
    Line line;
    while (file.Next(line)) {
        if (!line.blank) return false;
    }
    return true;
}

}  // namespace

int ReadAddressDataText(MessageSink& sink, LineReader& file, ImageBuffer* image, uint32_t& size,
                        uint32_t& lowest, uint32_t& highest) {
    CellWriter cells(image, size);
    uint32_t low = 0xFFFFFFFF;
    uint32_t high = 0;
    int result = 1;

    file.Rewind();
    Line line;
    while (file.Next(line)) {
        // The format has no checksum: an address that is no number is all
        // that tells text of another kind ("name: blink", a mail header)
        // from a firmware file, which would otherwise be programmed at
        // address 0.
        const std::optional<uint32_t> address =
            line.length < 2 || line.colon > kLastColonAt
                ? std::nullopt
                : HexNumber(Field(line, 0, static_cast<size_t>(line.colon)));
        if (!address) {
            sink.ShowMessage(kMessageBadFormat, MessageIcon::Warning, {MessageCode::FileFormat});
            // The format has no end record: a junk or cut-short line is all
            // that tells a damaged file, and writing the lines before it
            // would leave the chip with part of a program.
            result = BlankToTheEnd(line, file) ? 1 : 0;
            break;
        }
        const auto colon = static_cast<size_t>(line.colon);
        uint32_t at;
        bool stored;
        // More than two characters after the ':' make a word line: a word
        // address and four characters, high byte first; AVR words are
        // little-endian in memory. Blanks count as characters.
        if (line.length - colon - 1 > 2) {
            at = *address * 2;
            stored = cells.Put(at, ByteAt(line, colon + 3)) && cells.Put(at + 1, ByteAt(line, colon + 1));
            if (at + 1 > high) high = at + 1;
        } else {
            at = *address;
            stored = cells.Put(at, ByteAt(line, colon + 1));
            if (at > high) high = at;
        }
        // The file changed since the measuring pass that sized the image.
        if (!stored) {
            sink.ShowMessage(kMessageBadFormat, MessageIcon::Warning, {MessageCode::FileFormat});
            return 0;
        }
        if (at < low) low = at;
    }
    size = high + 1;
    lowest = low;
    highest = high;
    return result;
}
