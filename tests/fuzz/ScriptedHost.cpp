/*
 * Paces a run from its message pump. Each pump first collects the PC's bytes, then does one of
 * three things: leaves unread bytes to the core, delivers the next replies, or lets a timer tick
 * pass. A ReplyModel decides how many replies are due, either as the responder that makes them or
 * as a pacer that only counts them.
 */
#include "tests/fuzz/ScriptedHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "programming/Protocol.h"

ScriptedHost::ScriptedHost(ScriptedLine& line, ReplyModel* responder) : line_(line), responder_(responder) {
    SelectEntry(line.SlavePath());
}

void ScriptedHost::Collect() {
    const size_t before = pcBytes.size();
    line_.Drain(pcBytes);
    if (!responder_) return;
    std::vector<ExpectedByte> answer;
    // Only the bytes new since the last call go to the model; feeding it older ones again would
    // confuse it.
    for (size_t i = before; i < pcBytes.size(); ++i) responder_->Take(pcBytes[i], answer);
    for (const ExpectedByte& byte : answer) replies.push_back(byte.value);
}

size_t ScriptedHost::Due() {
    if (responder_) return replies.size();
    // Created on the first call, before any reply has been removed, so the queue still begins with
    // the identity.
    if (!pacer_) {
        const std::vector<uint8_t> identity(replies.begin(), replies.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min<size_t>(replies.size(), IDENTITY_COMPARED)));
        const int row = RowOfIdentity(identity.data(), identity.size());
        pacer_.emplace(row != 0 ? row : 1);
    }
    std::vector<ExpectedByte> answer;
    for (; takenByPacer_ < pcBytes.size(); ++takenByPacer_) pacer_->Take(pcBytes[takenByPacer_], answer);
    due_ += answer.size();
    // The input may hold fewer replies than the board owes; due_ keeps the full debt.
    return std::min(due_, replies.size());
}

void ScriptedHost::PumpMessage() {
    ++pumps;
    Collect();
    if (m_link.PollFd() >= 0) {
        // The core must read these first, so a delivery always starts on an empty line.
        if (line_.Readable()) return;
        if (const size_t due = Due(); due > 0) {
            size_t count = slice == 0 ? ScriptedLine::kMaxDelivery : slice;
            count = std::min({count, due, ScriptedLine::kMaxDelivery});
            const std::vector<uint8_t> bytes(replies.begin(), replies.begin() + static_cast<std::ptrdiff_t>(count));
            if (!line_.Deliver(bytes.data(), bytes.size())) {
                std::fprintf(stderr, "scripted line: %zu reply bytes did not reach the slave\n", count);
                std::abort();
            }
            replies.erase(replies.begin(), replies.begin() + static_cast<std::ptrdiff_t>(count));
            // With a responder due_ stays 0, and the minimum keeps the subtraction from wrapping
            // around.
            due_ -= std::min(due_, count);
            given.insert(given.end(), bytes.begin(), bytes.end());
            ++deliveries;
            return;
        }
    }
    ++ticks;
    OnTimerTick();
}
