/*
 * Builds the named inputs by passing one combination of run, erase mode, slice and board row at a
 * time to WellFormedInput; seven combinations for each of four rows give 28 seeds.
 */
#include "tests/fuzz/WellFormedSeeds.h"

#include "programming/EraseMode.h"
#include "tests/fuzz/ReplyStreamFuzz.h"

namespace {

// Indexed by row, as in the name suffix; the empty entry 0 keeps the rows counting from 1.
const char* const kBoards[] = {"", "mega88", "mega168", "mega328", "mega128"};

}  // namespace

std::vector<NamedInput> WellFormedSeeds() {
    std::vector<NamedInput> seeds;
    auto add = [&](const std::string& name, RunKind kind, uint8_t mode, uint8_t slice, int row, bool reset = false) {
        seeds.push_back({name + "_" + kBoards[row], WellFormedInput(kind, mode, slice, row, reset)});
    };
    for (int row = 1; row <= 4; ++row) {
        add("flash_overwrite", RunKind::Flash, ERASE_OVERWRITE, 0, row);
        add("flash_full_erase", RunKind::Flash, ERASE_FULL, 0, row);
        add("flash_page_erase", RunKind::Flash, ERASE_PAGE, 0, row);
        add("flash_page_erase_bytewise_reset", RunKind::Flash, ERASE_PAGE, 1, row, true);
        add("eeprom_overwrite", RunKind::Eeprom, ERASE_OVERWRITE, 0, row);
        add("eeprom_full_erase_sliced", RunKind::Eeprom, ERASE_FULL, 7, row);
        // The mode byte varies with the row here: 3, 6, 9 and 12.
        add("switch_port", RunKind::SwitchPort, static_cast<uint8_t>(3 * row), 0, row);
    }
    return seeds;
}
