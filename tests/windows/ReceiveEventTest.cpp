// The link's receive event on a COM port of the Windows build, under Wine:
// port-probe.exe holds the port (a COM port of the prefix that leads to a
// pseudo-terminal) and waits as the window does, on the event the link gives
// it, while this side plays the other end of the line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "tests/support/platform/PtyPair.h"
#include "tests/support/wine/ComLease.h"
#include "tests/support/wine/WineCli.h"
#include "tests/support/wine/WineDialogue.h"

namespace {

// Far longer than anything here takes: a wait that runs it out has missed
// what should have ended it.
constexpr int kLongWaitMs = 20000;
// A wait nothing ends.
constexpr int kSilentWaitMs = 300;

// An answer "signalled 12.5": the word and the milliseconds.
struct Outcome {
    std::string word;
    double ms = -1;
};

Outcome Parse(const std::string& answer) {
    Outcome outcome;
    std::istringstream(answer) >> outcome.word >> outcome.ms;
    return outcome;
}

class ReceiveEvent : public ::testing::Test {
protected:
    void SetUp() override {
        com.PointAt(board.SlavePath());
        ASSERT_EQ(probe.Ask("open " + com.Name()), "opened");
    }

    // A wait on the event of at most timeoutMs; `meanwhile` runs once the
    // event has been asked for and the wait begins.
    Outcome Wait(int timeoutMs, const std::function<void()>& meanwhile = {}) {
        probe.Send("wait " + std::to_string(timeoutMs));
        EXPECT_EQ(probe.Line(), "waiting");
        if (meanwhile) meanwhile();
        return Parse(probe.Line());
    }

    PtyPair board;
    ComLease com;
    WineDialogue probe{WindowsPortProbePath(), {}};
};

TEST_F(ReceiveEvent, BytesFromTheOtherEndEndTheWaitAndArriveInOrder) {
    // Several rounds: the event is armed anew after each, and every byte
    // comes once, in order, whether it ended a wait or came behind.
    const struct {
        std::vector<uint8_t> bytes;
        std::string received;
    } rounds[] = {
        {{0x5A}, "received 5A"},
        {{0x01, 0x02, 0x03}, "received 01 02 03"},
        {{0xA5, 0x00, 0xFF, 0x0D, 0x0A}, "received A5 00 FF 0D 0A"},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.received);
        EXPECT_EQ(Wait(kLongWaitMs, [&] { board.Send(round.bytes); }).word, "signalled");
        EXPECT_EQ(probe.Ask("receive " + std::to_string(round.bytes.size())), round.received);
    }
}

TEST_F(ReceiveEvent, IsSignalledWhileReceivedBytesWaitAndNoLonger) {
    board.Send({0x11, 0x22});
    EXPECT_EQ(Wait(kLongWaitMs).word, "signalled");
    EXPECT_EQ(probe.Ask("receive 1"), "received 11");
    EXPECT_EQ(probe.Ask("event"), "signalled") << "one byte still waits";
    EXPECT_EQ(probe.Ask("receive 1"), "received 22");
    EXPECT_EQ(probe.Ask("event"), "unsignalled");
}

TEST_F(ReceiveEvent, ASilentLineLeavesItUnsignalledForTheWholeWait) {
    // Twice: the second wait finds the first one's watch still pending.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Wait(kSilentWaitMs).word, "timeout");
    EXPECT_EQ(probe.Ask("poll"), "available 0");
}

TEST_F(ReceiveEvent, ALostLineEndsTheWaitAndTheNextPollReportsIt) {
    EXPECT_EQ(Wait(kLongWaitMs, [&] { board.CloseMaster(); }).word, "signalled");
    EXPECT_EQ(probe.Ask("poll").rfind("line 289: 受信エラー(", 0), 0u);
    // A window that waits again is not blocked: the line stays gone.
    EXPECT_EQ(probe.Ask("event"), "signalled");
}

TEST_F(ReceiveEvent, CloseEndsAPendingWatchAtOnceAndTheReopenedPortReceives) {
    EXPECT_EQ(probe.Ask("event"), "unsignalled");  // the watch is pending now
    const Outcome closed = Parse(probe.Ask("close"));
    EXPECT_EQ(closed.word, "closed");
    // Bounded only against a close that waits for a byte that never comes.
    EXPECT_LT(closed.ms, 5000);
    EXPECT_EQ(probe.Ask("event"), "none");

    ASSERT_EQ(probe.Ask("open " + com.Name()), "opened");
    EXPECT_EQ(Wait(kLongWaitMs, [&] { board.Send({0x42}); }).word, "signalled");
    EXPECT_EQ(probe.Ask("receive 1"), "received 42");
}

TEST_F(ReceiveEvent, TheLinksOwnWaitEndsAsAByteArrivesOrRunsItsTime) {
    probe.Send("wait-receive " + std::to_string(kLongWaitMs));
    board.Send({0x7E});
    EXPECT_LT(Parse(probe.Line()).ms, kLongWaitMs);
    EXPECT_EQ(probe.Ask("receive 1"), "received 7E");

    EXPECT_GE(Parse(probe.Ask("wait-receive " + std::to_string(kSilentWaitMs))).ms, kSilentWaitMs - 1);
}

}  // namespace
