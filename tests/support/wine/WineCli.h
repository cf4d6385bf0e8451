// tavrin-cli.exe of the Windows build, run under Wine as tests/cli runs the
// Linux tavrin-cli (CliProcess.h), in the prefix that scripts/lib/wine-prefix
// makes: $WINEPREFIX, or wine/ in the Windows build folder.
//
//   ComLease com;                        // COMn of the prefix, this test's alone
//   com.PointAt(board.PtyPath());
//   const CliRun run = RunWindowsCli({{"flash", file, "--port", com.Name(), "--json"}, dir, false});
//
// Link with the CMake target `wine_test_support`.
#pragma once

#include <string>
#include <vector>

#include "tests/support/cli/CliProcess.h"

// The prefix's folder.
std::string WinePrefix();

// Makes the prefix if it is missing and starts its wineserver, with its
// standard streams away from this program's: a wineserver that a run of the
// program started itself would hold the run's output pipes open for good.
// Once per test program; throws std::runtime_error when it fails.
void StartWine();

// A file of the Windows build, by its path in the build folder
// ("app/Tavrin.exe"). Throws std::runtime_error, failing the calling test,
// when that build has not made it (scripts/build-windows --tests does).
std::string WindowsBuildFile(const std::string& file);

// tavrin-cli.exe of the Windows build.
std::string WindowsCliPath();

// The words that start a Windows program under Wine in the prefix, in a
// UTF-8 locale, with `environment` (NAME=VALUE words) added to its
// environment; the program and its arguments follow them.
std::vector<std::string> UnderWine(const std::vector<std::string>& environment = {});

// The test build's own ftd2xx.dll (tests/support/ftdi-dll), which serves
// the boards that TAVRIN_FAKE_FTDI names over COM ports.
std::string WindowsFakeFtd2xxPath();

// port-probe.exe of the Windows test build (tests/support/port-probe): a COM
// port through the link, driven line by line (WineDialogue).
std::string WindowsPortProbePath();

// Runs tavrin-cli.exe under Wine (StartWine first) with everything `call`
// gives (arguments, working folder, signal, ...); `environment` adds
// NAME=VALUE words to the program's environment. call.program, when empty,
// is the Windows build's tavrin-cli.exe (a test may run a copy of it);
// call.runThrough is the helper's own.
CliRun RunWindowsCli(CliCall call, const std::vector<std::string>& environment = {});
