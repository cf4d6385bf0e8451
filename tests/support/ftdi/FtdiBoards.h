// FTDI boards for the D2XX layer: a fake sysfs tree whose FTDI ports are
// pseudo-terminals, with the layer pointed at it for the life of the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/platform/FakeSysfs.h"
#include "tests/support/platform/PtyPair.h"
#include "tests/support/TempDir.h"

class FtdiBoards {
public:
    // devRoot: where the DEVNAME of each port is looked up; a fake tree
    // there can hold /dev/serial/by-id links to the ptys.
    explicit FtdiBoards(const std::string& devRoot = "/dev");
    // Puts the layer back on the real /sys and /dev and clears the seam.
    ~FtdiBoards();
    FtdiBoards(const FtdiBoards&) = delete;
    FtdiBoards& operator=(const FtdiBoards&) = delete;

    // A board on port ttyUSB<ttyNumber> (the next free number when -1);
    // the returned pty end plays it.
    PtyPair& Add(const std::string& serial, const std::string& product, int ttyNumber = -1);
    // A port that sysfs lists but whose device node does not exist.
    void AddUnopenable(const std::string& serial, const std::string& product);
    // Any other USB serial port as given: one the layer must not list, or a
    // board played by a pty of its own (a virtual board's).
    void AddOther(const FakeSysfs::UsbPort& port) { m_sys.AddUsbPort(port); }

private:
    int NextTty(int wanted);

    TempDir m_dir;
    FakeSysfs m_sys;
    std::vector<std::unique_ptr<PtyPair>> m_boards;
    int m_nextTty = 0;
};
