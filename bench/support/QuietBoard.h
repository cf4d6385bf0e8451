// The virtual board for benchmarks: at line rate, with nothing else to do.
// The target defines TAVRIN_VIRTUAL_BOARD_PATH, the virtual board program.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "programming/DeviceTable.h"

// The virtual board at line rate with nothing else to do: no dumps and no
// transcript, whose file writes after every page would be counted as line
// time.
class QuietBoard {
public:
    explicit QuietBoard(const char* chip) {
        int out[2];
        if (::pipe(out) != 0) std::abort();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::execl(TAVRIN_VIRTUAL_BOARD_PATH, TAVRIN_VIRTUAL_BOARD_PATH, "--chip", chip, "--line-rate",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') m_pty += c;
        ::close(out[0]);
    }
    ~QuietBoard() {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    const std::string& PtyPath() const { return m_pty; }

private:
    pid_t m_pid = -1;
    std::string m_pty;
};

// Bytes for every programmable Flash address of the board in `row`, the
// same for every run: a whole-Flash write sends every page.
inline std::map<uint32_t, uint8_t> WholeFlashImage(int row) {
    const uint32_t bytes = static_cast<uint32_t>(DeviceTable[row].flashLast) + 1;
    std::mt19937 random(row);
    std::map<uint32_t, uint8_t> image;
    for (uint32_t a = 0; a < bytes; ++a) image[a] = static_cast<uint8_t>(random());
    return image;
}
