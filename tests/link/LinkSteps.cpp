#include "tests/link/LinkSteps.h"

#include <vector>

#include <gtest/gtest.h>

uint32_t PollUntil(CCommLink& link, uint32_t count) {
    // An FTDI queue stays readable while bytes wait in it, so a stalled
    // transfer needs a bound on the passes as well as on the sleeps.
    constexpr int kIdlePassesBeforeGivingUp = 100000;
    uint32_t available = 0;
    for (int idle = 0; idle < kIdlePassesBeforeGivingUp; ++idle) {
        uint32_t before = available;
        link.PollReceive(&available);
        if (available >= count) break;
        if (available != before) idle = 0;
        else if (!WaitReadable(link.PollFd())) break;
    }
    return available;
}

int WriteAfterBoardLeft(CCommLink& link, PtyPair& board, uint32_t* written) {
    board.CloseMaster();
    const uint8_t byte = 0x2A;
    return link.Write(&byte, 1, written);
}

void ExpectIdentifyArrives(CCommLink& link, PtyPair& board) {
    const std::vector<uint8_t> identify = {'*', 'B', 'T', 'L', 'D'};
    uint32_t written = 0;
    ASSERT_EQ(link.Write(identify.data(), static_cast<uint32_t>(identify.size()), &written), 1);
    EXPECT_EQ(written, identify.size());
    EXPECT_EQ(board.Receive(identify.size()), identify);
}
