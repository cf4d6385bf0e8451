// flash and eeprom on several boards at once: which boards, and the set's
// run from its start to its verdict.
#include "cli/BoardSet.h"

#include <cstdio>

#include "cli/BoardProcesses.h"
#include "cli/BoardSetReport.h"
#include "cli/Commands.h"
#include "link/DeviceDetection.h"
#include "programming/DeviceTable.h"
#include "programming/KnownBoards.h"
#include "programming/SettingsFile.h"

namespace {

// The device an entry opens, as detect lists it.
std::string DeviceOf(const DeviceLocator& locator, const std::string& port) {
    // A path is taken as it stands without asking the locator; for other entries an empty result
    // means that no device is known, and the report then leaves the device out.
    if (!port.empty() && port.front() == '/') return port;
    return locator.Locate({port, DeviceRowNamed(port)}).path.value_or("");
}

}  // namespace

bool IsBoardSet(const CliOptions& options) {
    // A lone "all" counts as a set because it may stand for several boards; one ordinary port does
    // not.
    return (options.command == CliCommand::Flash || options.command == CliCommand::Eeprom) &&
           (options.ports.size() > 1 || (options.ports.size() == 1 && options.port == kAllPorts));
}

std::vector<std::string> AllPorts(MessageSink& sink) {
    const std::string iniPath = SettingsFilePath();
    std::vector<std::string> ports;
    for (const DeviceEntry& entry : BuildDeviceList(KnownBoards(), sink, DeviceScan::Every))
        if (entry.item > 0) ports.push_back(entry.text);
    for (const std::string& com : ConfiguredComPorts(iniPath)) ports.push_back(com);
    return ports;
}

int RunBoardSet(const CliOptions& options, int (*runOne)(const CliOptions&)) {
    std::vector<SetBoard> boards;
    // Built while `boards` is still empty, since AllPorts() needs it as its message sink; it keeps
    // a reference and so sees the boards added below.
    BoardSetReport report(options.json, boards);
    const std::vector<std::string> ports = options.port == kAllPorts ? AllPorts(report) : options.ports;
    const DeviceLocator locator(SettingsFilePath());
    for (const std::string& port : ports) {
        SetBoard& board = boards.emplace_back();
        board.port = port;
        board.device = DeviceOf(locator, port);
    }
    // The vector must not grow after this point: RunBoardProcesses() keeps pointers to its
    // elements, and Redraw() works out a board's line from its address.
    if (boards.empty()) {
        std::fputs("tavrin-cli: --port all: no board found and no COM entry in [Ports]\n", stderr);
        report.Summary();
        return EXIT_FAILED;
    }

    report.Begin();
    RunBoardProcesses(options, boards, report, runOne);
    const bool ok = report.Summary();
    // A report that could not be written fails the set even when every board succeeded; ferror
    // also catches an earlier write error that this flush would not return.
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return ok && written ? EXIT_OK : EXIT_FAILED;
}
