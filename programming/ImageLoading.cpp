#include "programming/ImageLoading.h"

#include "image/ReadImageFile.h"

bool MeasureImage(MessageSink& sink, const std::string& path, uint32_t& size) {
    uint32_t lowest = 0, highest = 0;
    size = 0;
    const int result = ReadImageFile(sink, path, nullptr, size, lowest, highest);
    // A file that fails now has changed since it was chosen: programming the
    // part read before the error would put a broken image on the board.
    return result != 0 && size != 0;
}

std::unique_ptr<ImageBuffer> LoadImage(MessageSink& sink, const std::string& path, uint64_t cells,
                                       uint32_t capacity, uint32_t& size) {
    std::unique_ptr<ImageBuffer> image = ImageBuffer::Create(cells);
    if (!image) {
        // Data at addresses far beyond every board: nothing can be allocated
        // or sent for it.
        sink.ShowMessage("ファイルデータがデバイスのサイズを越えています。", MessageIcon::Warning);
        return nullptr;
    }
    uint32_t lowest = 0, highest = 0;
    size = capacity;
    if (ReadImageFile(sink, path, image.get(), size, lowest, highest) == 0) return nullptr;
    return image;
}
