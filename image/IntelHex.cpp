/*
 * Reads Intel HEX records line by line until an end record, a faulty line or the end of the file.
 * Extended address records set a base that later data records add to their own 16-bit address.
 * Data bytes go through CellWriter, which stores them only in a filling pass, while a running sum
 * follows each record from its count to its checksum. RecordTally gathers the span and turns the
 * final state into the result, so a file without an end record returns 0.
 */
#include "image/CellWriter.h"
#include "image/ImageMessages.h"
#include "image/ImageReaders.h"
#include "image/RecordTally.h"

namespace {

// Character positions of an Intel HEX record.
constexpr size_t kCountAt = 1;
constexpr size_t kAddressAt = 3;
constexpr size_t kTypeAt = 7;
constexpr size_t kDataAt = 9;

enum RecordType : int32_t {
    kData = 0,
    kEndOfFile = 1,
    kExtendedSegment = 2,
    kStartSegment = 3,
    kExtendedLinear = 4,
    kStartLinear = 5,
};

uint32_t Word(const Line& line, size_t position) { return HexValue(Field(line, position, 4)); }

// The two bytes of a 16-bit field as the checksum counts them: 0x1234 gives 0x12 + 0x34 = 0x46.
uint32_t WordBytes(uint32_t word) { return ((word >> 8) & 0xFF) + (word & 0xFF); }

}  // namespace

int ReadIntelHex(MessageSink& sink, LineReader& file, ImageBuffer* image, uint32_t& size, uint32_t& lowest,
                 uint32_t& highest) {
    // This reader marks its part of the image absent itself before it reads;
    // the other two leave that to the caller's preset.
    CellWriter cells(image, size);
    cells.ClearAll();
    RecordTally tally;
    uint32_t base = 0;

    file.Rewind();
    Line line;
    while (tally.state == RecordState::Running && file.Next(line)) {
        if (line.text.empty() || line.text[0] != ':') {
            sink.ShowMessage(kMessageBadFormat, MessageIcon::Warning, {MessageCode::FileFormat});
            // The state stays Running here, which Report turns into 0.
            break;
        }
        const uint8_t count = ByteAt(line, kCountAt);
        const uint32_t address = Word(line, kAddressAt);
        // A "-" sign makes the type negative, which no record type matches.
        const auto type = static_cast<int32_t>(HexValue(Field(line, kTypeAt, 2)));
        uint32_t sum = count + WordBytes(address) + static_cast<uint32_t>(type);

        switch (type) {
        case kData: {
            // A record runs on past a 64 KiB boundary rather than wrapping
            // within its segment.
            uint32_t at = base + address;
            // A record with a count of 0 still takes part in the span: its address can lower
            // `lowest` and raise `end`.
            tally.CountStart(at);
            ByteCursor bytes(line, kDataAt, sum);
            for (unsigned i = 0; i < count; ++i) {
                // Fails only in a filling pass; the three output values then keep what the caller
                // passed in.
                if (!cells.Put(at, bytes.Next())) {
                    sink.ShowMessage(kMessageFileExceedsDevice, MessageIcon::Warning, {MessageCode::FileTooLarge});
                    return 0;
                }
                ++at;
            }
            tally.CountEnd(at);
            // Takes in the checksum byte behind the data. The bytes are already stored by the time
            // the sum is tested.
            bytes.Next();
            sum = bytes.Sum();
            break;
        }
        case kEndOfFile:
            sum += ByteAt(line, kDataAt);
            // Set before the checksum test below, which overwrites it with Failed when the sum is
            // wrong.
            tally.state = RecordState::Done;
            break;
        case kExtendedSegment:
        case kExtendedLinear: {
            const uint32_t value = Word(line, kDataAt);
            // Segment value 0x1000 and linear value 0x0001 both give base 0x10000.
            base = type == kExtendedSegment ? value * 16 : value * 65536;
            sum += WordBytes(value) + ByteAt(line, kDataAt + 4);
            break;
        }
        case kStartSegment:
        case kStartLinear:
            sum += WordBytes(Word(line, kDataAt)) + WordBytes(Word(line, kDataAt + 4)) + ByteAt(line, kDataAt + 8);
            break;
        default:
            sink.ShowMessage(kMessageBadFormat, MessageIcon::Warning, {MessageCode::FileFormat});
            tally.state = RecordState::Failed;
            continue;
        }
        // The checksum is the two's complement of the other bytes: 01 00 00 00 41 sum to 0x42, and
        // BE brings that to 0x100, whose low byte is 0.
        if ((sum & 0xFF) != 0) {
            sink.ShowMessage(kMessageChecksum, MessageIcon::Warning, {MessageCode::FileChecksum});
            tally.state = RecordState::Failed;
        }
    }
    return tally.Report(size, lowest, highest);
}
