/*
 * Draws a random run from the caller's generator. The device row and memory come first, since they
 * set the limits for the erase mode, addresses and unit drawn after them. Each draw advances the
 * generator, so a changed order gives other plans for the same seed.
 */
#include "tests/soak/RunPlan.h"

#include <algorithm>

#include "programming/DeviceTable.h"

namespace {

uint32_t Uniform(std::mt19937& random, uint32_t from, uint32_t to) {
    return std::uniform_int_distribution<uint32_t>(from, to)(random);
}

}  // namespace

RunPlan PlanRun(std::mt19937& random) {
    RunPlan plan;
    plan.row = static_cast<int>(Uniform(random, 1, DEVICE_COUNT - 1));
    const DeviceInfo& device = DeviceTable[plan.row];
    plan.memory = Uniform(random, 0, 4) < 3 ? Memory::Flash : Memory::Eeprom;
    const bool flash = plan.memory == Memory::Flash;
    plan.erase = static_cast<EraseMode>(Uniform(random, 0, flash ? 2 : 1));
    plan.runFromReset = flash && Uniform(random, 0, 3) == 0;

    const uint32_t memorySize =
        flash ? static_cast<uint32_t>(device.flashLast) + 1 : static_cast<uint32_t>(device.eepromSize);
    const uint32_t unit = flash ? 2 * static_cast<uint32_t>(device.pageWords) : 16;
    // Most data sits low, as in a real program; now and then it reaches the top.
    const uint32_t reach = Uniform(random, 0, 7) == 0 ? memorySize : std::min<uint32_t>(memorySize, 0x800);
    const uint32_t runs = Uniform(random, 1, 3);
    for (uint32_t r = 0; r < runs; ++r) {
        uint32_t start = Uniform(random, 0, reach - 1);
        uint32_t length = Uniform(random, 1, 160);
        if (Uniform(random, 0, 3) == 0) {
            // With a 64-byte unit, a start of 100 drops to 64 and the length becomes 64 or 128.
            start -= start % unit;
            length = unit * Uniform(random, 1, 2);
        }
        // start is below memorySize, so at least one byte remains and the plan is never empty;
        // ChooseFault needs a written unit.
        length = std::min(length, memorySize - start);
        for (uint32_t a = start; a < start + length; ++a) plan.bytes[a] = static_cast<uint8_t>(random());
    }
    return plan;
}
