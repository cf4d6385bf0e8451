// Times tavrin-cli writing the whole Flash (full erase) of 1, 4 and 8 virtual
// mega88 boards at 19200 baud line rate, all in one command:
//  - the wall time of N boards against one board (the aim: at most 1.10,
//    as each board has its own line);
//  - the CPU time of the whole command-line process tree (the parent and its
//    children) against one core over the run (the aim for eight: under 10 %).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/MeasuredRun.h"
#include "bench/support/QuietBoard.h"
#include "tests/support/HexText.h"
#include "tests/support/TempDir.h"

namespace {

// One tavrin-cli flash over every board, its JSON thrown away; the CPU is
// the command's own and that of the children it waited for.
MeasuredRun FlashAll(const std::string& file, const std::vector<std::unique_ptr<QuietBoard>>& boards) {
    std::vector<std::string> args = {TAVRIN_CLI_PATH, "flash", file, "--erase", "full", "--json"};
    for (const auto& board : boards) args.insert(args.end(), {"--port", board->PtyPath()});
    return RunMeasured(args);
}

}  // namespace

int main() {
    std::printf("whole Flash of virtual mega88 boards at 19200 baud, one tavrin-cli per line\n");
    std::printf("%6s %9s %9s %10s %9s %7s\n", "boards", "wall s", "x one", "cpu s", "cpu/core", "exit");
    constexpr int kMega88Row = 1;
    TempDir files;
    const std::string file = files.Write("whole.hex", IntelHex(WholeFlashImage(kMega88Row)));
    double one = 0;
    bool met = true;
    for (int count : {1, 4, 8}) {
        std::vector<std::unique_ptr<QuietBoard>> boards;
        for (int i = 0; i < count; ++i) boards.push_back(std::make_unique<QuietBoard>("mega88"));
        const MeasuredRun m = FlashAll(file, boards);
        if (count == 1) one = m.wall;
        const double ratio = m.wall / one, share = m.cpu / m.wall;
        std::printf("%6d %9.2f %9.3f %10.3f %8.1f%% %7d\n", count, m.wall, ratio, m.cpu, 100 * share, m.status);
        met = met && m.status == 0 && ratio <= 1.10 && (count != 8 || share < 0.10);
    }
    std::printf("targets (N boards <= 1.10 x one board; eight boards < 10 %% of one core): %s\n",
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
