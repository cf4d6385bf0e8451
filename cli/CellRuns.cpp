/*
 * Scans an image once, lowest address first, and passes each longest stretch of present cells to a
 * callback as a pointer into the image, so the image must outlive any run kept.
 */
#include "cli/CellRuns.h"

void ForEachPresentRun(const ImageBuffer& image, const std::function<bool(const CellRun&)>& each) {
    const uint16_t* cells = image.Cells();
    // A present cell holds its byte with the high byte 0x00.
    const auto present = [&](uint32_t address) { return (cells[address] & 0xFF00) == 0; };
    for (uint32_t address = 0; address < image.Count();) {
        if (!present(address)) {
            ++address;
            continue;
        }
        uint32_t end = address;
        while (end < image.Count() && present(end)) ++end;
        if (!each({address, cells + address, end - address})) return;
        address = end;
    }
}
