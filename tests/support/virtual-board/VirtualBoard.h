// Runs the virtual board (tools/virtual-board) as a child process for a test.
//
//   VirtualBoard board("mega88", {"--silent-at", "12"});
//   ... open board.PtyPath() as the serial port and talk to the boot loader ...
//   EXPECT_EQ(board.Flash()[0x40], 0x12);
//
// Each board gets a private temporary folder for its Flash and EEPROM dumps and
// its transcript; the destructor stops the board (SIGTERM) and removes the
// folder. Link with the CMake target `virtual_board_support`.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class VirtualBoard {
public:
    // chip: "mega88", "mega168", "mega328" or "mega128". options: further
    // command-line options (faults, --line-rate, --flash-in FILE, ...; see
    // `virtual-board --help`); the dump and transcript options are the
    // helper's own. Returns once the board's pty exists; throws
    // std::runtime_error when the board does not come up.
    explicit VirtualBoard(const std::string& chip, const std::vector<std::string>& options = {});
    ~VirtualBoard();
    VirtualBoard(const VirtualBoard&) = delete;
    VirtualBoard& operator=(const VirtualBoard&) = delete;

    // The pty slave to open as the serial port; it stays valid until Stop.
    const std::string& PtyPath() const { return ptyPath_; }

    // The private folder, for input files a test wants to hand to the board.
    const std::string& Folder() const { return folder_; }

    // The dumps as of the last command that changed the memory: once the PC
    // holds a result byte, the dump shows that command's effect.
    std::vector<std::uint8_t> Flash() const;
    std::vector<std::uint8_t> Eeprom() const;

    // The transcript so far (format in tools/virtual-board/Transcript.h). The
    // bytes the PC has received are in it; the last line may still grow.
    std::string Transcript() const;

    // Waits until the transcript contains `text`, woken by file changes (no
    // polling). False when `timeout` passes first.
    bool WaitForTranscript(const std::string& text,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Stops the board with SIGTERM and waits for it; the dumps are final then.
    // Returns its exit status (0 after a clean stop; 128 + signal if a signal
    // killed it). Calling it again returns the same status.
    int Stop();

    // Waits for a board that ends by itself (--close-after). Returns its exit
    // status, or -1 if it still runs when `timeout` passes.
    int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    int Reap();

    std::string folder_;
    std::string ptyPath_;
    pid_t pid_ = -1;
    int stdoutPipe_ = -1;
    int status_ = -1;
};
