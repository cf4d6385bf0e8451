// The window's core in virtual time (TestHost) against a virtual board that
// may fall silent for good. Once the board's transcript notes its silence,
// nothing more will come, so a tick no longer waits for a long quiet line:
// a reply countdown then takes 30 ms instead of 30 quiet periods.
#pragma once

#include <string>

#include "tests/support/TestHost.h"
#include "tests/support/virtual-board/VirtualBoard.h"

// True once the board has dropped a reply byte for --silent-at: it sends
// nothing from then on.
inline bool BoardFellSilent(const VirtualBoard& board) {
    return board.Transcript().find("-- silent from reply byte") != std::string::npos;
}

class SoakHost : public TestHost {
public:
    static constexpr int kSilentQuietMs = 1;

    explicit SoakHost(const VirtualBoard& board) : board_(board) {}

    void PumpMessage() override {
        const long before = ticks;
        TestHost::PumpMessage();
        if (ticks != before && quietMs != kSilentQuietMs && BoardFellSilent(board_)) quietMs = kSilentQuietMs;
    }

    // The run gave the window back and closed the link.
    bool Idle() const { return windowEnabled && m_bBusy == 0 && m_link.Kind() == LINK_NONE; }

private:
    const VirtualBoard& board_;
};
