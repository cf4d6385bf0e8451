// How soon the link's receive event of the Windows build wakes a waiting
// program under Wine: port-probe.exe (scripts/build-windows --tests) holds a
// COM port of the prefix that leads to a pty, sends one byte at a time and
// waits on the event for this side's echo of it. A round trip over a pty
// takes well under a millisecond (a synchronous one-byte exchange: 0.16 to
// 0.29 ms); a wait that only looked at the port in timer steps would take
// one step or more (10 ms, or Windows' 15.6 ms tick) every time.
// The aim: a median round trip under 2 ms.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/platform/PtyPair.h"
#include "tests/support/wine/ComLease.h"
#include "tests/support/wine/WineCli.h"
#include "tests/support/wine/WineDialogue.h"

int main() {
    constexpr int kRounds = 500;
    constexpr double kAimMs = 2.0;
    PtyPair board;
    ComLease com;
    com.PointAt(board.SlavePath());
    WineDialogue probe(WindowsPortProbePath(), {});
    if (const std::string opened = probe.Ask("open " + com.Name()); opened != "opened") {
        std::printf("port-probe.exe: %s\n", opened.c_str());
        return 1;
    }
    std::thread echo([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::vector<uint8_t> byte = board.Receive(1);
            if (byte.empty()) return;
            board.Send(byte);
        }
    });
    const std::string answer = probe.Ask("round-trips " + std::to_string(kRounds));
    echo.join();
    std::string word;
    double min = 0, median = 0, max = 0;
    std::istringstream(answer) >> word >> word >> word >> min >> word >> median >> word >> max;
    const bool met = answer.rfind("round trips:", 0) == 0 && median < kAimMs;
    std::printf("port-probe.exe %d one-byte round trips through the receive event: %s; aim: median under %.1f ms: %s\n",
                kRounds, answer.c_str(), kAimMs, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
