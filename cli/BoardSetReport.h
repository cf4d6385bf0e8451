// What a set of boards shows while its runs go on and when they have ended:
// each run's events passed on with its port (--json), or one line per board
// and a summary table for a person. It reads the lines each run writes
// (the single-port command's --json events) and knows nothing of how the
// runs were started.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/MessageSink.h"

// One board of the set, as its run's lines tell it.
struct SetBoard {
    using Clock = std::chrono::steady_clock;

    std::string port;    // the entry as given
    std::string device;  // the device path it leads to, empty when unknown
    Clock::time_point start, end;
    nlohmann::ordered_json verdict;  // the run's result event; null until it comes
    bool exitedOk = false;           // the run's process ended with success
    bool ended = false;
    std::string caption;  // of the progress display
    int percent = 0;
    std::string last;     // the last message, on one line
};

class BoardSetReport : public MessageSink {
public:
    BoardSetReport(bool json, std::vector<SetBoard>& boards);

    // A message of the set itself (detection for --port all).
    void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) override;

    // Before the first run starts: a line per board on a terminal.
    void Begin();
    // One line that the run of `board` wrote.
    void Line(SetBoard& board, const std::string& line);
    // The run of `board` has ended; `exitedOk` when its process succeeded.
    void Ended(SetBoard& board, bool exitedOk);
    // The result of the set: its line (--json) or the summary table. True
    // when every board succeeded.
    bool Summary();

private:
    std::string BoardLine(const SetBoard& board) const;
    void Redraw(const SetBoard& board);

    bool m_bJson;
    std::vector<SetBoard>& m_boards;
    bool m_bTerminal;
};
