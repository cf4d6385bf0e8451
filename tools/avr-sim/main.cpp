// avr-sim: our boot loader on a simulated ATmega, its UART on a pty.
#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <unistd.h>

#include "tools/avr-sim/BootSection.h"
#include "tools/avr-sim/Chip.h"
#include "tools/avr-sim/IntelHex.h"
#include "tools/avr-sim/Options.h"
#include "tools/avr-sim/RunLoop.h"
#include "tools/avr-sim/UartBridge.h"
#include "tools/virtual-board/BoardMemory.h"
#include "tools/virtual-board/Pty.h"

namespace {

constexpr std::uint32_t kClockHz = 16'000'000;

// The exit status of a run in which the line lost bytes from the PC.
constexpr int kExitBytesLost = 3;

// How long the chip runs before the PC can open the port: 10 ms.
constexpr avr_cycle_count_t kPowerUpCycles = kClockHz / 100;

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) { g_stopRequested = 1; }

void LoadFirmware(avrsim::Chip& chip, const avrsim::Options& options) {
    if (!options.flashIn.empty()) {
        std::vector<std::uint8_t> image(chip.FlashSize(), 0xFF);
        LoadMemoryFile(options.flashIn, image);
        chip.LoadFlash(0, image);
    }
    for (const std::string& path : options.hexFiles) {
        for (const avrsim::HexChunk& chunk : avrsim::ReadIntelHex(path)) {
            try {
                chip.LoadFlash(chunk.address, chunk.bytes);
            } catch (const std::runtime_error& error) {
                throw std::runtime_error(path + ": " + error.what());
            }
        }
    }
    if (!options.eepromIn.empty()) {
        std::vector<std::uint8_t> image(chip.EepromSize(), 0xFF);
        LoadMemoryFile(options.eepromIn, image);
        chip.LoadEeprom(image);
    }
}

int Run(const avrsim::Options& options, int pathOut) {
    const std::optional<avrsim::BootSection> boot = avrsim::FindBootSection(options.mcu);
    if (!boot) throw std::runtime_error("no boot loader is built for " + options.mcu);
    avrsim::Chip chip(options.mcu, kClockHz);
    LoadFirmware(chip, options);
    chip.ResetTo(boot->start);
    for (const avrsim::PinHold& pin : options.pins) chip.Hold(pin);

    Pty pty;
    if (!options.link.empty()) pty.Link(options.link);
    avrsim::UartBridge bridge(chip.Avr(), pty.Master(), options.lineRate);
    if (!avrsim::PowerUp(chip.Avr(), kPowerUpCycles)) return 1;
    dprintf(pathOut, "%s\n", pty.SlavePath().c_str());

    int result = avrsim::RunChip(chip.Avr(), bridge, pty.Master(), options.lineRate, g_stopRequested);
    if (!options.flashDump.empty()) DumpMemoryFile(options.flashDump, chip.Flash());
    if (!options.eepromDump.empty()) DumpMemoryFile(options.eepromDump, chip.Eeprom());
    if (result == 0 && bridge.LostBytes() > 0) {
        std::fprintf(stderr, "avr-sim: %llu bytes from the PC were lost\n",
                     static_cast<unsigned long long>(bridge.LostBytes()));
        return kExitBytesLost;
    }
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    avrsim::Options options;
    try {
        options = avrsim::ParseOptions(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "avr-sim: %s (see --help)\n", error.what());
        return 2;
    }
    if (options.help) {
        std::fputs(avrsim::HelpText().c_str(), stdout);
        return 0;
    }

    // The pty path is the first line on standard output; whatever simavr
    // prints itself goes to standard error.
    std::fflush(stdout);
    int pathOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);

    // A stop signal also ends the run loop's wait on the pty at once.
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        return Run(options, pathOut);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "avr-sim: %s\n", error.what());
        return 1;
    }
}
