/*
 * Checks the image file reader against one fuzz input and returns the text of the first broken
 * rule, or an empty string. The input goes to a file that ReadTwice reads as a programming run
 * would: a measuring pass without an image, then a filling pass into an image of the measured size
 * plus guard cells. CellViolation judges the filled cells, and then the same text with other line
 * ends must give an equal Reading. All inputs share one file, so each must be read completely
 * before the next is written.
 */
#include "tests/fuzz/ImageFileFuzz.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "image/ImageBuffer.h"
#include "image/ReadImageFile.h"
#include "tests/support/LineEnds.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TempDir.h"

namespace {

// As many spare cells as a Flash run gives the image past its capacity.
constexpr uint32_t kGuardCells = 256;

// The one file every input is written to, rewritten in place.
class InputFile {
public:
    InputFile() : path_(dir_.File("input")) {}
    // Truncates first, so nothing of a longer earlier input remains, and loops because write may
    // take only part of the data. Failure aborts, since reading a partial file would test another
    // input than the one given.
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
    // Declared before `path_`, which is built from it: members are initialized in this order.
    TempDir dir_;
    std::string path_;
};

struct Pass {
    int result = 0;
    uint32_t size = 0;
    uint32_t lowest = 0;
    uint32_t highest = 0;
    bool operator==(const Pass&) const = default;
};

// Prints both passes under the rule, so that a disagreement can be read straight from the crash
// text.
std::string Violation(const char* rule, const Pass& measured, const Pass& filled) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s\n  measured: result %d size 0x%X lowest 0x%X highest 0x%X"
                  "\n  filled:   result %d size 0x%X lowest 0x%X highest 0x%X",
                  rule, measured.result, measured.size, measured.lowest, measured.highest, filled.result, filled.size,
                  filled.lowest, filled.highest);
    return text;
}

// Both passes over one file, as a programming run makes them.
struct Reading {
    Pass measured;
    Pass filled;
    std::vector<std::string> messages;
    std::unique_ptr<ImageBuffer> image;  // none when the measured size gives nothing to fill

    bool SameAs(const Reading& other) const {
        // The messages count as well: the same text must be reported in the same order.
        if (!(measured == other.measured && filled == other.filled && messages == other.messages)) return false;
        // Two readings without an image are equal; one with and one without are not.
        if (!image || !other.image) return !image && !other.image;
        // Takes in the guard cells, and images of different length compare unequal.
        return std::equal(image->Cells(), image->Cells() + image->Count(), other.image->Cells(),
                          other.image->Cells() + other.image->Count());
    }
};

Reading ReadTwice(const std::string& path) {
    RecordingSink sink;
    Reading reading;
    Pass& measured = reading.measured;
    measured.result = ReadImageFile(sink, path, nullptr, measured.size, measured.lowest, measured.highest);
    // The guard is subtracted from the limit rather than added to the size, which could wrap in 32
    // bits for a huge measured size.
    if (measured.size != 0 && measured.size <= ImageBuffer::kMaxCells - kGuardCells) {
        reading.image = ImageBuffer::Create(uint64_t{measured.size} + kGuardCells);
        if (reading.image) {
            Pass& filled = reading.filled;
            // The filling pass gets the measured size as its capacity. With size 0x100 the image
            // has 0x200 cells, of which the upper 0x100 are the guard.
            filled.size = measured.size;
            filled.result = ReadImageFile(sink, path, reading.image.get(), filled.size, filled.lowest, filled.highest);
        }
    }
    // One sink serves both passes, so their messages stand in one list, measuring pass first.
    reading.messages = sink.Texts();
    return reading;
}

// The rules of one reading whose filling pass ran.
std::string CellViolation(const Reading& reading) {
    const Pass& measured = reading.measured;
    const Pass& filled = reading.filled;
    const uint32_t capacity = measured.size;
    const uint16_t* cells = reading.image->Cells();
    // The guard cells are never to be filled, so each must still be kAbsent.
    for (uint32_t i = capacity; i < capacity + kGuardCells; ++i) {
        if (cells[i] != ImageBuffer::kAbsent)
            return Violation("a cell at or past the capacity was written", measured, filled);
    }
    // The spans are compared only when both passes succeeded.
    if (measured.result && filled.result &&
        (filled.size != measured.size || filled.lowest != measured.lowest || filled.highest != measured.highest))
        return Violation("the two passes disagree", measured, filled);
    if (filled.result) {
        for (uint32_t i = 0; i < capacity; ++i) {
            const bool stored = cells[i] != ImageBuffer::kAbsent;
            // `lowest` is inclusive and `size` exclusive: with 0x10 and 0x20, only cells 0x10 to
            // 0x1F may be stored. Cells are 16 bits wide, so a value above 0xFF that is not
            // kAbsent is an error.
            if (stored && (cells[i] > 0xFF || i < filled.lowest || i >= filled.size))
                return Violation("a stored cell lies outside the reported span or is no byte", measured, filled);
        }
    }
    return {};
}

}  // namespace

// Runs the cell rules on the input itself and only then the line end twins. The file object is
// static and reused by each call, so calls must not overlap.
std::string ImageFileViolation(const uint8_t* data, size_t size) {
    static InputFile file;
    const Reading reading = ReadTwice(file.Write(data, size));
    // Without an image there are no cells to judge, but the twins are still compared by result,
    // span and messages.
    if (reading.image) {
        std::string violation = CellViolation(reading);
        if (!violation.empty()) return violation;
    }
    // A lone CR ends a line as LF and CR LF do: the same lines with CR-only
    // or mixed line ends read exactly the same.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const LineEnds ends : {LineEnds::Cr, LineEnds::Mixed}) {
        const std::string twin = WithLineEnds(text, ends);
        // This overwrites the input file; `reading` already holds all that is needed of the first
        // text.
        const Reading twinReading = ReadTwice(file.Write(reinterpret_cast<const uint8_t*>(twin.data()), twin.size()));
        if (!twinReading.SameAs(reading))
            return Violation(ends == LineEnds::Cr ? "the CR-only twin reads differently"
                                                  : "the mixed twin reads differently",
                             twinReading.measured, twinReading.filled);
    }
    return {};
}
