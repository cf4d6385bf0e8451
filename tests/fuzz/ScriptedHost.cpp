#include "tests/fuzz/ScriptedHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

ScriptedHost::ScriptedHost(ScriptedLine& line, ReplyModel* responder) : line_(line), responder_(responder) {
    SelectEntry(line.SlavePath());
}

void ScriptedHost::Collect() {
    const size_t before = pcBytes.size();
    line_.Drain(pcBytes);
    if (!responder_) return;
    std::vector<ExpectedByte> answer;
    for (size_t i = before; i < pcBytes.size(); ++i) responder_->Take(pcBytes[i], answer);
    for (const ExpectedByte& byte : answer) replies.push_back(byte.value);
}

void ScriptedHost::PumpMessage() {
    ++pumps;
    Collect();
    if (m_link.PollFd() >= 0) {
        if (line_.Readable()) return;
        if (!replies.empty()) {
            size_t count = slice == 0 ? ScriptedLine::kMaxDelivery : slice;
            count = std::min({count, replies.size(), ScriptedLine::kMaxDelivery});
            const std::vector<uint8_t> bytes(replies.begin(), replies.begin() + static_cast<std::ptrdiff_t>(count));
            if (!line_.Deliver(bytes.data(), bytes.size())) {
                std::fprintf(stderr, "scripted line: %zu reply bytes did not reach the slave\n", count);
                std::abort();
            }
            replies.erase(replies.begin(), replies.begin() + static_cast<std::ptrdiff_t>(count));
            given.insert(given.end(), bytes.begin(), bytes.end());
            ++deliveries;
            return;
        }
    }
    ++ticks;
    OnTimerTick();
}
