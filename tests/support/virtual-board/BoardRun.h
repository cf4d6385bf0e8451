// A programming run against the virtual board over its pty, through the
// window's core with recording hooks.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "programming/RunRequest.h"
#include "tests/support/HexText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"
#include "tests/support/virtual-board/VirtualBoard.h"

struct BoardRun {
    TempDir dir;
    VirtualBoard board;
    TestHost host;

    explicit BoardRun(const std::string& chip, const std::vector<std::string>& options = {})
        : board(chip, options) {
        host.m_strIniPath = dir.File("Kelvane.ini");
        host.m_link.SetIniPath(host.m_strIniPath);
        host.SelectEntry(board.PtyPath());
    }

    // The images of the runs below.
    std::string flashFile;
    std::string eepromFile;
    void FlashFile(const std::map<uint32_t, uint8_t>& bytes) { flashFile = dir.Write("flash.hex", IntelHex(bytes)); }
    void EepromFile(const std::map<uint32_t, uint8_t>& bytes) {
        eepromFile = dir.Write("eeprom.hex", IntelHex(bytes));
    }
    RunOutcome Flash(EraseMode erase) { return PerformRun(host, {RunKind::Flash, flashFile, erase}); }
    RunOutcome Eeprom(EraseMode erase) { return PerformRun(host, {RunKind::Eeprom, eepromFile, erase}); }
    RunOutcome SwitchPort(int deviceEntry, int portIndex) {
        return PerformRun(host, {RunKind::SwitchPort, {}, ERASE_OVERWRITE, {deviceEntry, portIndex}});
    }

    // The bytes one side sent, in order, from the board's transcript.
    std::vector<uint8_t> Sent(const std::string& side) const {
        std::vector<uint8_t> out;
        std::istringstream lines(board.Transcript());
        std::string line;
        while (std::getline(lines, line)) {
            if (line.compare(0, 3, side + " ") != 0) continue;
            std::istringstream bytes(line.substr(3));
            std::string hex;
            while (bytes >> hex) out.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
        }
        return out;
    }
    std::vector<uint8_t> PcBytes() const { return Sent("PC"); }

    // The run gave the window back and closed the link.
    bool Idle() const { return host.windowEnabled && host.m_bBusy == 0 && host.m_link.Kind() == LINK_NONE; }
};

// What the PC sends for the pieces of one write, without waiting bytes.
inline void AppendBytes(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes);
}

inline std::vector<uint8_t> IdentifyBytes() {
    return {'*', 'B', 'T', 'L', 'D'};
}

inline uint8_t Sum(const std::vector<uint8_t>& data) {
    uint8_t s = 0;
    for (uint8_t b : data) s = static_cast<uint8_t>(s + b);
    return s;
}

// A plain page or block write: header, data, checksum.
inline void AppendPlainWrite(std::vector<uint8_t>& out, uint8_t command, uint32_t address,
                             const std::vector<uint8_t>& data) {
    AppendBytes(out, {command, static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
                      static_cast<uint8_t>(address)});
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(Sum(data));
}
