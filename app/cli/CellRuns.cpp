#include "app/cli/CellRuns.h"

std::vector<CellRun> PresentRuns(const ImageBuffer& image) {
    std::vector<CellRun> runs;
    const uint16_t* cells = image.Cells();
    bool inRun = false;
    for (uint32_t address = 0; address < image.Count(); ++address) {
        // A present cell holds its byte with the high byte 0x00.
        const bool present = (cells[address] & 0xFF00) == 0;
        if (present && !inRun) runs.push_back({address, {}});
        if (present) runs.back().bytes.push_back(static_cast<uint8_t>(cells[address]));
        inRun = present;
    }
    return runs;
}
