#include "programming/ImageLoading.h"

#include "image/ImageMessages.h"
#include "image/ReadImageFile.h"
#include "programming/Protocol.h"
#include "programming/QuellmarkCore.h"

RunOutcome MeasureImage(MessageSink& sink, const std::string& path, uint32_t& size) {
    uint32_t lowest = 0, highest = 0;
    size = 0;
    // A file that fails now has changed since it was chosen: programming the
    // part read before the error would put a broken image on the board.
    if (ReadImageFile(sink, path, nullptr, size, lowest, highest) == 0)
        return RunOutcome::FailedAt(RunStep::ReadFile);
    if (size == 0) return {RunEnd::NothingToDo};
    return RunOutcome::Success();
}

bool FitsWireAddresses(MessageSink& sink, uint32_t size) {
    if (size <= WIRE_ADDRESS_LIMIT) return true;
    sink.ShowMessage(kMessageFileExceedsDevice, MessageIcon::Warning, {MessageCode::FileTooLarge});
    return false;
}

std::unique_ptr<ImageBuffer> LoadImage(CQuellmarkCore& core, const std::string& path, uint64_t cells,
                                       uint32_t capacity, uint32_t& size) {
    std::unique_ptr<ImageBuffer> image = ImageBuffer::Create(cells, [&] { core.DispatchIfDue(); });
    if (!image) {
        core.ShowMessage(kMessageFileExceedsDevice, MessageIcon::Warning, {MessageCode::FileTooLarge});
        return nullptr;
    }
    uint32_t lowest = 0, highest = 0;
    size = capacity;
    if (ReadImageFile(core, path, image.get(), size, lowest, highest) == 0) return nullptr;
    if (size > capacity) return nullptr;
    return image;
}
