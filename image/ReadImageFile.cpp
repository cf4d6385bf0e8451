/*
 * Opens a firmware file, chooses a reader from its first line and runs it on the same LineReader,
 * which each reader rewinds before it reads. A read error is tested for both before the choice and
 * after the run.
 */
#include "image/ReadImageFile.h"

#include "image/ImageMessages.h"
#include "image/ImageReaders.h"
#include "image/LineFields.h"

namespace {

// The format is told by the first line, not by the file name.
ImageFormat FormatOf(const Line& first) {
    // The order matters: a first line such as "S1:00" also has a colon but counts as an S-record.
    if (!first.text.empty() && first.text[0] == ':') return ImageFormat::IntelHex;
    if (!first.text.empty() && first.text[0] == 'S') return ImageFormat::SRecord;
    if (first.colon != Line::kNoColon) return ImageFormat::AddressData;
    return ImageFormat::None;
}

using Reader = int (*)(MessageSink&, LineReader&, ImageBuffer*, uint32_t&, uint32_t&, uint32_t&);

Reader ReaderOf(ImageFormat format) {
    switch (format) {
    case ImageFormat::IntelHex: return ReadIntelHex;
    case ImageFormat::SRecord: return ReadSRecord;
    case ImageFormat::AddressData: return ReadAddressDataText;
    case ImageFormat::None: break;
    }
    return nullptr;
}

}  // namespace

int ReadImageFile(MessageSink& sink, const std::string& path, ImageBuffer* image, uint32_t& size,
                  uint32_t& lowest, uint32_t& highest, ImageFormat* format) {
    if (format) *format = ImageFormat::None;
    LineReader file;
    if (!file.Open(path)) {
        sink.ShowMessage(kMessageCannotOpen, MessageIcon::Warning, {MessageCode::FileUnreadable});
        return 0;
    }
    Line first;
    // The result can be ignored: an empty file leaves `first` at its defaults, so no format
    // matches and the call returns 0 without a message.
    file.Next(first);
    // A file that opens but cannot be read (an I/O error) is reported as
    // one that cannot be opened.
    if (file.Failed()) {
        sink.ShowMessage(kMessageCannotOpen, MessageIcon::Warning, {MessageCode::FileUnreadable});
        return 0;
    }
    const ImageFormat chosen = FormatOf(first);
    const Reader reader = ReaderOf(chosen);
    if (reader == nullptr) return 0;
    if (format) *format = chosen;
    const int result = reader(sink, file, image, size, lowest, highest);
    // A read error looks like the end of the file to the reader, so a result of 1 may cover only
    // part of the data.
    if (file.Failed()) {
        sink.ShowMessage(kMessageCannotOpen, MessageIcon::Warning, {MessageCode::FileUnreadable});
        return 0;
    }
    return result;
}
