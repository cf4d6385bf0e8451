// The command line of the Windows build does what the Linux one does: each
// case below runs on each chip the virtual board plays, once per program,
// and the two runs must match (TwinRun.h).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "programming/SwitchPortPins.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/windows/TwinRun.h"

namespace {

struct Chip {
    const char* name;
    int entry;  // its place in the window's device list, which names its switch-port pins
};

const Chip kChips[] = {{"mega88", 0}, {"mega168", 1}, {"mega328", 2}, {"mega128", 3}};

struct Case {
    const char* name;
    std::vector<std::string> boardOptions;
    std::vector<std::string> args;  // "PIN" stands for the chip's preselected switch-port pin
};

const std::string kFlash = Fixture("blink.hex");
const std::string kEeprom = Fixture("blink.eep");

// The file's third page on a mega88 (64-byte pages), its second on a mega168
// or mega328 (128) and its first on a mega128 (256).
const char kPageInFile[] = "0x100";

const Case kCases[] = {
    {"FlashPageErase", {}, {"flash", kFlash, "--erase", "page"}},
    {"FlashFullErase", {}, {"flash", kFlash, "--erase", "full"}},
    {"FlashOverwrite", {}, {"flash", kFlash, "--erase", "overwrite"}},
    {"EepromFullErase", {}, {"eeprom", kEeprom, "--erase", "full"}},
    {"EepromOverwrite", {}, {"eeprom", kEeprom, "--erase", "overwrite"}},
    {"SwitchPort", {}, {"switch-port", "--pin", "PIN"}},
    {"SilentBoard", {"--silent-at", "1"}, {"flash", kFlash}},
    {"WrongIdentity", {"--identity", "XX123456\\r\\n"}, {"flash", kFlash}},
    {"VerifyError", {"--verify-error-page", kPageInFile}, {"flash", kFlash, "--erase", "page"}},
    // Reply bytes counted from 1, the identity taking 1 to 10: replies of a
    // page that no page asked for, right after the identity, must not be
    // taken for the next page's.
    {"StrayReplies", {"--noise-after", "10:BB\\x80", "--verify-error-page", kPageInFile},
     {"flash", kFlash, "--erase", "page"}},
    // The first page's first piece is acknowledged, its second never: the
    // wait for it runs out in the middle of the run.
    {"SilentMidPage", {"--silent-at", "12"}, {"flash", kFlash, "--erase", "page"}},
    // The board closes its line once the identification is answered: the
    // first page finds it gone.
    {"PulledLine", {"--close-after", "1"}, {"flash", kFlash, "--erase", "page"}},
};

void PrintTo(const Chip& chip, std::ostream* out) { *out << chip.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SameRun : public ::testing::TestWithParam<std::tuple<Chip, Case>> {};

}  // namespace

TEST_P(SameRun, OnTwinBoards) {
    const auto& [chip, c] = GetParam();
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "PIN") a = SwitchPortNames(chip.entry).at(static_cast<size_t>(SwitchPortPreselected(chip.entry)));
    ExpectSameRun({chip.name, c.boardOptions, args});
}

INSTANTIATE_TEST_SUITE_P(Chips, SameRun, ::testing::Combine(::testing::ValuesIn(kChips), ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
