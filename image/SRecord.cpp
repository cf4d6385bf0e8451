/*
 * Reads S-records line by line until a terminating record, a faulty line or the end of the file.
 * Every known type is summed by a ByteCursor that starts from the count; types 1 to 3 also store
 * their data through CellWriter and widen the span. Success needs a record of type 7, 8 or 9 with
 * a right checksum, since only that sets the state to Done.
 */
#include "image/CellWriter.h"
#include "image/ImageMessages.h"
#include "image/ImageReaders.h"
#include "image/RecordTally.h"

namespace {

// Character positions of an S-record.
constexpr size_t kTypeAt = 1;
constexpr size_t kCountAt = 2;
constexpr size_t kBytesAt = 4;

// The type is one decimal figure; anything else reads as S0.
int TypeOf(const Line& line) {
    if (line.text.size() <= kTypeAt) return 0;
    const char c = line.text[kTypeAt];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Takes the checksum byte, so the cursor must stand right behind the data. The checksum is the
// ones' complement of the sum: 04 00 00 41 give 0x45, and BA brings that to 0xFF.
bool ChecksumRight(ByteCursor& bytes) {
    bytes.Next();
    return (bytes.Sum() & 0xFF) == 0xFF;
}

}  // namespace

int ReadSRecord(MessageSink& sink, LineReader& file, ImageBuffer* image, uint32_t& size, uint32_t& lowest,
                uint32_t& highest) {
    CellWriter cells(image, size);
    RecordTally tally;

    file.Rewind();
    Line line;
    while (tally.state == RecordState::Running && file.Next(line)) {
        if (line.text.empty() || line.text[0] != 'S') {
            sink.ShowMessage(kMessageBadFormat, MessageIcon::Warning, {MessageCode::FileFormat});
            break;
        }
        const int type = TypeOf(line);
        const uint8_t count = ByteAt(line, kCountAt);
        // The count includes the checksum byte; a count of 0 leaves none to read.
        const int remaining = count - 1;
        ByteCursor bytes(line, kBytesAt, count);

        switch (type) {
        case 0:
        case 5:
        case 7:
        case 8:
        case 9:
            // Address and data of these types are read only for the sum.
            for (int i = 0; i < remaining; ++i) bytes.Next();
            if (!ChecksumRight(bytes)) {
                sink.ShowMessage(kMessageChecksum, MessageIcon::Warning, {MessageCode::FileChecksum});
                tally.state = RecordState::Failed;
            } else if (type >= 7) {
                tally.state = RecordState::Done;
            }
            break;
        case 1:
        case 2:
        case 3: {
            // S1 has two address bytes, S2 three and S3 four.
            const int addressBytes = type + 1;
            uint32_t at = 0;
            for (int i = 0; i < addressBytes; ++i) at = (at << 8) | bytes.Next();
            tally.CountStart(at);
            // For an S1 record with count 0x13, 18 bytes remain before the checksum and 16 of them
            // are data. A count too small for the address gives no passes.
            for (int i = 0; i < remaining - addressBytes; ++i) {
                if (!cells.Put(at, bytes.Next())) {
                    sink.ShowMessage(kMessageSRecordExceedsDevice, MessageIcon::Warning, {MessageCode::FileTooLarge});
                    // Leaves without Report, so the output values stay as the caller set them.
                    return 0;
                }
                ++at;
            }
            tally.CountEnd(at);
            // Tested after storing: a filling pass that fails here has already changed the image.
            if (!ChecksumRight(bytes)) {
                sink.ShowMessage(kMessageChecksum, MessageIcon::Warning, {MessageCode::FileChecksum});
                tally.state = RecordState::Failed;
            }
            break;
        }
        // Only S4 and S6 arrive here, as TypeOf turns anything but a figure into 0.
        default:
            sink.ShowMessage(kMessageBadFormat, MessageIcon::Warning, {MessageCode::FileFormat});
            tally.state = RecordState::Failed;
            break;
        }
    }
    return tally.Report(size, lowest, highest);
}
