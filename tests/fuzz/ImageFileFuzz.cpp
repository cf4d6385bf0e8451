#include "tests/fuzz/ImageFileFuzz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "image/ImageBuffer.h"
#include "image/ReadImageFile.h"
#include "tests/support/TempDir.h"

namespace {

// As many spare cells as a Flash run gives the image past its capacity.
constexpr uint32_t kGuardCells = 256;

class CountingSink : public MessageSink {
public:
    void ShowMessage(const std::string&, MessageIcon) override { ++count; }
    long count = 0;
};

// The one file every input is written to, rewritten in place.
class InputFile {
public:
    InputFile() : path_(dir_.File("input")) {}
    const std::string& Write(const uint8_t* data, size_t size) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        size_t written = 0;
        while (fd >= 0 && written < size) {
            const ssize_t n = ::write(fd, data + written, size - written);
            if (n <= 0) break;
            written += static_cast<size_t>(n);
        }
        if (fd < 0 || written != size || ::close(fd) != 0) {
            std::fprintf(stderr, "image file: cannot write the input to %s\n", path_.c_str());
            std::abort();
        }
        return path_;
    }

private:
    TempDir dir_;
    std::string path_;
};

struct Pass {
    int result = 0;
    uint32_t size = 0;
    uint32_t lowest = 0;
    uint32_t highest = 0;
};

std::string Violation(const char* rule, const Pass& measured, const Pass& filled) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s\n  measured: result %d size 0x%X lowest 0x%X highest 0x%X"
                  "\n  filled:   result %d size 0x%X lowest 0x%X highest 0x%X",
                  rule, measured.result, measured.size, measured.lowest, measured.highest, filled.result, filled.size,
                  filled.lowest, filled.highest);
    return text;
}

}  // namespace

std::string ImageFileViolation(const uint8_t* data, size_t size) {
    static InputFile file;
    const std::string& path = file.Write(data, size);
    CountingSink sink;

    Pass measured;
    measured.result = ReadImageFile(sink, path, nullptr, measured.size, measured.lowest, measured.highest);
    if (measured.size == 0 || measured.size > ImageBuffer::kMaxCells - kGuardCells) return {};
    const uint32_t capacity = measured.size;
    std::unique_ptr<ImageBuffer> image = ImageBuffer::Create(uint64_t{capacity} + kGuardCells);
    if (!image) return {};

    Pass filled;
    filled.size = capacity;
    filled.result = ReadImageFile(sink, path, image.get(), filled.size, filled.lowest, filled.highest);

    const uint16_t* cells = image->Cells();
    for (uint32_t i = capacity; i < capacity + kGuardCells; ++i) {
        if (cells[i] != ImageBuffer::kAbsent)
            return Violation("a cell at or past the capacity was written", measured, filled);
    }
    if (measured.result && filled.result &&
        (filled.size != measured.size || filled.lowest != measured.lowest || filled.highest != measured.highest))
        return Violation("the two passes disagree", measured, filled);
    if (filled.result) {
        for (uint32_t i = 0; i < capacity; ++i) {
            const bool stored = cells[i] != ImageBuffer::kAbsent;
            if (stored && (cells[i] > 0xFF || i < filled.lowest || i >= filled.size))
                return Violation("a stored cell lies outside the reported span or is no byte", measured, filled);
        }
    }
    return {};
}
