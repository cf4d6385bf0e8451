// The main window in a scratch folder with a virtual board on COM1 (settings
// section "Ports") and no FTDI board attached, so that the device list is
// COM1 to COM255 with COM1 selected once the window is up.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/gui/GuiSupport.h"
#include "tests/support/ftdi/FtdiBoards.h"
#include "tests/support/HexText.h"
#include "tests/support/virtual-board/VirtualBoard.h"

struct BoardWindow {
    FtdiBoards ftdi;
    VirtualBoard board;
    WindowRun run;

    // `settings`: lines of the section "Setting" ("FlashErase=2\n"); `com1`:
    // another device path for COM1 than the board's.
    BoardWindow(const std::string& chip, const std::vector<std::string>& options, const std::string& settings,
                const std::string& com1 = "")
        : board(chip, options) {
        run.dir.Write("Kelvane.ini", "[Setting]\n" + settings + "[Ports]\nCOM1=" +
                                         (com1.empty() ? board.PtyPath() : com1) + "\n");
    }

    std::string HexFile(const std::string& name, const std::map<uint32_t, uint8_t>& bytes) const {
        return run.dir.Write(name, IntelHex(bytes));
    }

    // The PC's lines of the transcript: one per command, "PC 28 03".
    std::vector<std::string> PcLines() const {
        std::vector<std::string> out;
        std::istringstream lines(board.Transcript());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("PC ", 0) == 0) out.push_back(line);
        return out;
    }
};

// `count` bytes from address 0, each valued after its address.
inline std::map<uint32_t, uint8_t> Bytes(uint32_t count) {
    std::map<uint32_t, uint8_t> bytes;
    AddRange(bytes, 0, count, [](uint32_t a) { return a * 7 + 1; });
    return bytes;
}
