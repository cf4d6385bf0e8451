// The D2XX layer's seam for tests: statuses injected by function name, a log
// of the calls, the roots of the device search. The layer (link/ftd2xxLinux.cpp)
// holds them; the product never calls them, so they are declared here.
#pragma once

#include <string>
#include <vector>

#include "link/ftd2xx.h"

namespace ftd2xx_test {
// The next call of `function` ("FT_SetBaudRate", ...) returns `status` at once
// and touches no device; FT_OpenEx then writes no handle and FT_Close keeps
// the device open. An unknown function name throws std::invalid_argument.
void FailNext(const std::string& function, FT_STATUS status);
// Where devices are looked for: the sysfs root and the root of the device
// nodes named by DEVNAME ("/sys" and "/dev" by default).
void SetRoots(const std::string& sysRoot, const std::string& devRoot);
// On: empties Calls() and from then on appends the name of every FT_ function
// called. Off: stops appending and keeps what was recorded.
void RecordCalls(bool on);
const std::vector<std::string>& Calls();
// Default roots, nothing injected, recording off and the log empty. Open
// handles stay open.
void Reset();
}  // namespace ftd2xx_test
