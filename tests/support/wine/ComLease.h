// One COM port of the Wine prefix (COM1 .. COM8, see scripts/lib/wine-prefix)
// for one test: an flock on tavrin-ports/comN.lock keeps every other test,
// in this program or another running at once, off that number while the
// lease lives. Wine opens "COMn" through the link tavrin-ports/comN, which
// the lease points at the device a test wants, with no restart of Wine.
#pragma once

#include <string>

class ComLease {
public:
    // Takes the lowest free number, waiting while all eight are taken;
    // starts Wine first (StartWine). Throws std::runtime_error when no
    // number comes free within a generous bound. COMn leads nowhere yet.
    ComLease();
    // Removes the link and gives the number back.
    ~ComLease();
    ComLease(const ComLease&) = delete;
    ComLease& operator=(const ComLease&) = delete;

    int Number() const { return number_; }
    // "COM3": what a Windows user names the port.
    std::string Name() const { return "COM" + std::to_string(number_); }
    // The link COMn leads to.
    std::string LinkPath() const;

    // COMn leads to `device` (a pty's path) from now on; the link is
    // replaced in one step.
    void PointAt(const std::string& device);

private:
    int number_ = 0;
    int lockFd_ = -1;
};
