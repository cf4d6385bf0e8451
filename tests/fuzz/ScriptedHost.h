// The window's core on a ScriptedLine, in virtual time that costs no real
// time: a tick of timer 1 passes only when the core has read every byte the
// line holds and no reply is due, that is, when nothing more can ever
// arrive. A reply countdown then runs out within one call of the run.
//
// The replies go out as a board sends them: only in answer to what the PC
// has sent, as many as a board that accepts everything answers to it (the
// core drops whatever arrives outside a reply, as it must for line noise).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "tests/fuzz/ReplyModel.h"
#include "tests/fuzz/ScriptedLine.h"
#include "tests/support/TestHost.h"

class ScriptedHost : public TestHost {
public:
    // With a responder, the replies are what it answers to the PC's bytes.
    explicit ScriptedHost(ScriptedLine& line, ReplyModel* responder = nullptr);

    void PumpMessage() override;
    // Takes in what the core has sent since the last pump.
    void Collect();

    std::deque<uint8_t> replies;  // still to give, in order
    size_t slice = 0;             // bytes per delivery; 0: as many as fit
    std::vector<uint8_t> pcBytes;  // everything the core sent
    std::vector<uint8_t> given;    // every reply byte delivered
    long deliveries = 0;

private:
    // How many reply bytes the PC's bytes so far call for and are not given
    // yet. Without a responder, a model of the board the first reply bytes
    // name counts them.
    size_t Due();

    ScriptedLine& line_;
    ReplyModel* responder_;
    std::optional<ReplyModel> pacer_;
    size_t takenByPacer_ = 0;
    size_t due_ = 0;
};
