/*
 * Reads an image file in two passes. MeasureImage runs the reader without a buffer to learn the
 * extent; LoadImage runs it again into cells and accepts the result only if the extent is the
 * same. FitsMemory belongs between them, once the board's memory size is known.
 */
#include "programming/ImageLoading.h"

#include <algorithm>

#include "image/ImageMessages.h"
#include "image/ReadImageFile.h"
#include "programming/QuellmarkCore.h"

namespace {
constexpr const char* kMessageFileChanged = "ファイルが読み込み中に変更されました。";
}  // namespace

RunOutcome MeasureImage(MessageSink& sink, const std::string& path, ImageExtent& extent) {
    extent = {};
    // A file that fails now has changed since it was chosen: programming the
    // part read before the error would put a broken image on the board.
    if (ReadImageFile(sink, path, nullptr, extent.size, extent.lowest, extent.highest) == 0)
        return RunOutcome::FailedAt(RunStep::ReadFile);
    if (extent.size == 0) return {RunEnd::NothingToDo};
    return RunOutcome::Success();
}

bool FitsMemory(MessageSink& sink, uint32_t size, uint32_t memoryBytes) {
    // `size` is one past the highest address, so equality still fits: data ending at 32767 give
    // 32768.
    if (size <= memoryBytes) return true;
    sink.ShowMessage(kMessageFileExceedsDevice, MessageIcon::Warning, {MessageCode::RangeExceeded});
    return false;
}

std::unique_ptr<ImageBuffer> LoadImage(CQuellmarkCore& core, const std::string& path, uint64_t cells,
                                       const ImageExtent& measured) {
    std::unique_ptr<ImageBuffer> image = ImageBuffer::Create(cells, [&] { core.DispatchIfDue(); });
    if (!image) {
        core.ShowMessage(kMessageFileExceedsDevice, MessageIcon::Warning, {MessageCode::FileTooLarge});
        return nullptr;
    }
    ImageExtent filled;
    // The reader takes this as its limit and replaces it with the size it found, which is what the
    // comparison below needs.
    filled.size = image->Count();  // the reader's cell limit
    if (ReadImageFile(core, path, image.get(), filled.size, filled.lowest, filled.highest) == 0) return nullptr;
    if (filled != measured) {
        core.ShowMessage(kMessageFileChanged, MessageIcon::Warning, {MessageCode::FileChanged});
        return nullptr;
    }
    return image;
}
