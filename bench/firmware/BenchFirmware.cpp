// Programs the whole application area of a simulated mega88 and mega328
// through our boot loader at line rate: the benchmark build, which takes a
// real chip's 4.5 ms for each page erase and each page write, in avr-sim
// with --line-rate (19200 baud 8N1, chip time = wall time). The PC side is
// this program, which sends each piece as soon as the previous one is
// acknowledged and does nothing else, so the run shows what the protocol,
// the boot loader and the bridge cost on their own, against two limits:
//   wire + flash: the bytes the PC sends, at 1920 bytes/s, and the page times;
//   serialised:   the same plus the boot loader's answers, since the PC
//                 sends nothing while it waits for one.
// Also printed: avr-sim's CPU time as a share of the run (one host core = 100%).
// Not a test: run it by hand (about 30 s).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareChips.h"
#include "tests/support/firmware/SimulatedChip.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLineBytesPerSecond = 1920.0;
constexpr double kPageSeconds = 2 * 0.0045;

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool Bench(const FirmwareChip& chip) {
    const std::uint32_t n = chip.pageSize;
    const std::uint32_t pages = chip.bootStart / n;
    const double cpuBefore = ChildrenCpuSeconds();
    SimulatedChip simulated({"--mcu", chip.mcu, "--hex", BenchBootLoaderHex(chip), "--line-rate"});
    BootLoaderLink link(simulated);
    if (link.Identify().substr(0, 7) != chip.identityPrefix) {
        std::fprintf(stderr, "%s: no identity\n", chip.mcu.c_str());
        return false;
    }
    std::vector<std::uint8_t> data(n);
    const Clock::time_point start = Clock::now();
    for (std::uint32_t page = 0; page < pages; ++page) {
        for (std::uint32_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(page * 31 + i);
        std::vector<std::uint8_t> answers = link.WritePlain(protocol::kWriteFlashPage, page * n, data);
        if (answers.size() != n / 32 + 1 || answers.back() != protocol::kOk) {
            std::fprintf(stderr, "%s: page 0x%X failed\n", chip.mcu.c_str(), page * n);
            return false;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    simulated.Stop();
    const double cpu = ChildrenCpuSeconds() - cpuBefore;

    const double sent = pages * (4.0 + n + 1);
    const double answered = pages * (n / 32 + 1.0);
    const double flash = pages * kPageSeconds;
    const double wireAndFlash = sent / kLineBytesPerSecond + flash;
    const double serialised = (sent + answered) / kLineBytesPerSecond + flash;
    std::printf("%-10s %3u pages of %3u: %7.3f s; wire+flash %7.3f s (x%.3f); serialised %7.3f s (x%.3f); "
                "avr-sim CPU %.0f%%\n",
                chip.mcu.c_str(), pages, n, seconds, wireAndFlash, seconds / wireAndFlash, serialised,
                seconds / serialised, 100.0 * cpu / seconds);
    return true;
}

}  // namespace

int main() {
    bool ok = true;
    for (const FirmwareChip& chip : FirmwareChips()) {
        if (chip.mcu == "atmega88" || chip.mcu == "atmega328p") ok = Bench(chip) && ok;
    }
    return ok ? 0 : 1;
}
