#include "tests/soak/RunForecast.h"

#include <algorithm>
#include <cstring>

#include "programming/DeviceTable.h"
#include "programming/Protocol.h"

namespace {

uint32_t PresentIn(const std::map<uint32_t, uint8_t>& bytes, uint32_t from, uint32_t to) {
    return static_cast<uint32_t>(std::distance(bytes.lower_bound(from), bytes.lower_bound(to)));
}

// The replies to one write: the ready byte of a masked write, an
// acknowledgement per piece and the result.
void AppendWrite(RunForecast& forecast, bool masked, uint32_t payload, uint32_t piece) {
    if (masked) forecast.replies.push_back(REPLY_READY);
    forecast.replies.insert(forecast.replies.end(), payload / piece, REPLY_CHUNK_OK);
    forecast.replies.push_back(RESULT_OK);
    ++forecast.commands;
}

void ForecastFlash(const RunPlan& plan, uint32_t size, RunForecast& forecast) {
    const DeviceInfo& device = DeviceTable[plan.row];
    const uint32_t page = 2 * static_cast<uint32_t>(device.pageWords);
    // Full erase covers the whole Flash; otherwise the image ends on a whole word.
    if (plan.erase == ERASE_FULL)
        size = std::max(size, static_cast<uint32_t>(device.flashLast) + 1);
    else
        size += size % 2;
    for (uint32_t g = 0; g < size; g += page) {
        const uint32_t present = PresentIn(plan.bytes, g, g + page);
        if (present == 0) {
            if (plan.erase == ERASE_FULL) {
                forecast.replies.push_back(RESULT_OK);
                ++forecast.commands;
            }
            continue;
        }
        const bool masked = plan.erase == ERASE_OVERWRITE && present < page;
        AppendWrite(forecast, masked, masked ? 2 * page : page, masked ? FLASH_MASKED_PIECE : FLASH_PLAIN_PIECE);
        forecast.written.insert(g);
    }
}

void ForecastEeprom(const RunPlan& plan, uint32_t size, RunForecast& forecast) {
    if (plan.erase == ERASE_FULL) size = std::max(size, static_cast<uint32_t>(DeviceTable[plan.row].eepromSize));
    for (uint32_t i = 0; i < size; i += EEPROM_BLOCK) {
        // A block is judged over all its 16 cells: past the file's end they are absent.
        const uint32_t present = PresentIn(plan.bytes, i, i + EEPROM_BLOCK);
        if (plan.erase == ERASE_OVERWRITE && present == 0) continue;
        const bool masked = plan.erase == ERASE_OVERWRITE && present < EEPROM_BLOCK;
        // A block goes in one piece.
        const uint32_t payload = masked ? 2 * EEPROM_BLOCK : EEPROM_BLOCK;
        AppendWrite(forecast, masked, payload, payload);
        forecast.written.insert(i);
    }
}

}  // namespace

RunForecast ForecastRun(const RunPlan& plan) {
    RunForecast forecast;
    const char* identity = DeviceTable[plan.row].idReply;
    forecast.replies.assign(identity, identity + std::strlen(identity));
    forecast.commands = 1;
    const uint32_t size = plan.bytes.empty() ? 0 : plan.bytes.rbegin()->first + 1;
    if (plan.memory == Memory::Flash)
        ForecastFlash(plan, size, forecast);
    else
        ForecastEeprom(plan, size, forecast);
    return forecast;
}
