// A COM port through the link (CCommLink), driven line by line from standard
// input by the tests that play the other end of the line under Wine
// (tests/windows/ReceiveEventTest.cpp, bench/cli/BenchWineReceiveEvent.cpp).
// One answer line for each request:
//
//   open COMn         "opened", or "not opened: <the reason>"
//   event             "signalled", "unsignalled" or "none": the link's
//                     ReceiveEvent as a window finds it before its wait
//   wait MS           "waiting" once the event is asked for, then
//                     "signalled T" or "timeout T": a wait of at most MS
//                     on it, T the milliseconds it took
//   wait-receive MS   "waited T": the link's own wait (WaitReceive)
//   receive N         "received XX XX ..": polls as a window does, waiting
//                     on the event between polls, until N bytes are there
//                     (at most 10 s), then reads them
//   poll              "available N", or the message the poll showed
//   round-trips N     "round trips: min A median B max C" (milliseconds):
//                     N times sends a byte and waits on the event for the
//                     other end's echo of it, then takes it; "lost" when an
//                     echo does not come within 10 s
//   close             "closed T"
// Anything else: "unknown: <the request>".
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "link/CommLink.h"
#include "tests/support/RecordingSink.h"

namespace {

using Clock = std::chrono::steady_clock;

void Answer(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

std::string MillisecondsSince(Clock::time_point start) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return text;
}

bool Signalled(void* event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

class Probe {
public:
    void Handle(const std::string& request) {
        std::istringstream words(request);
        std::string verb, argument;
        words >> verb >> argument;
        const long number = std::strtol(argument.c_str(), nullptr, 10);
        if (verb == "open") Open(argument);
        else if (verb == "event") Event();
        else if (verb == "wait") Wait(number);
        else if (verb == "wait-receive") WaitReceive(number);
        else if (verb == "receive") Receive(static_cast<uint32_t>(number));
        else if (verb == "poll") Poll();
        else if (verb == "round-trips") RoundTrips(number);
        else if (verb == "close") Close();
        else Answer("unknown: " + request);
    }

private:
    RecordingSink m_sink;
    CCommLink m_link{m_sink};

    void Open(const std::string& port) {
        Answer(m_link.OpenComPort(port) ? "opened" : "not opened: " + m_link.OpenFailure());
    }

    void Event() {
        void* event = m_link.ReceiveEvent();
        Answer(!event ? "none" : Signalled(event) ? "signalled" : "unsignalled");
    }

    void Wait(long timeoutMs) {
        const Clock::time_point start = Clock::now();
        void* event = m_link.ReceiveEvent();
        if (!event) return Answer("none");
        Answer("waiting");
        const bool signalled = WaitForSingleObject(event, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
        Answer((signalled ? "signalled " : "timeout ") + MillisecondsSince(start));
    }

    void WaitReceive(long timeoutMs) {
        const Clock::time_point start = Clock::now();
        m_link.WaitReceive(static_cast<int>(timeoutMs));
        Answer("waited " + MillisecondsSince(start));
    }

    // The message a poll showed; empty when it showed none.
    std::string PollStep(uint32_t* available) {
        const size_t shown = m_sink.messages.size();
        m_link.PollReceive(available);
        return m_sink.messages.size() > shown ? m_sink.messages.back().text : std::string();
    }

    void Receive(uint32_t wanted) {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        uint32_t available = 0;
        for (;;) {
            if (std::string shown = PollStep(&available); !shown.empty()) return Answer(shown);
            if (available >= wanted || Clock::now() >= deadline) break;
            if (void* event = m_link.ReceiveEvent()) WaitForSingleObject(event, 100);
        }
        std::vector<uint8_t> bytes(wanted);
        uint32_t got = 0;
        m_link.Read(bytes.data(), wanted, &got);
        std::string text = "received";
        for (uint32_t i = 0; i < got; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
            text += hex;
        }
        Answer(text);
    }

    void Poll() {
        uint32_t available = 0;
        const std::string shown = PollStep(&available);
        Answer(shown.empty() ? "available " + std::to_string(available) : shown);
    }

    void RoundTrips(long count) {
        std::vector<double> times;
        for (long i = 0; i < count; ++i) {
            const uint8_t sent = static_cast<uint8_t>(i);
            uint32_t written = 0;
            const Clock::time_point start = Clock::now();
            m_link.Write(&sent, 1, &written);
            uint32_t available = 0;
            for (;;) {
                const bool shown = !PollStep(&available).empty();
                if (available > 0) break;
                if (shown || Clock::now() - start >= std::chrono::seconds(10)) return Answer("lost");
                WaitForSingleObject(m_link.ReceiveEvent(), 1000);
            }
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            uint8_t echo = 0;
            m_link.Read(&echo, 1, &available);
        }
        if (times.empty()) return Answer("lost");
        std::sort(times.begin(), times.end());
        char text[96];
        std::snprintf(text, sizeof text, "round trips: min %.3f median %.3f max %.3f", times.front(),
                      times[times.size() / 2], times.back());
        Answer(text);
    }

    void Close() {
        const Clock::time_point start = Clock::now();
        m_link.Close();
        Answer("closed " + MillisecondsSince(start));
    }
};

}  // namespace

int main() {
    Probe probe;
    std::string request;
    while (std::getline(std::cin, request)) probe.Handle(request);
    return 0;
}
