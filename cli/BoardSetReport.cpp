#include "cli/BoardSetReport.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "cli/JsonOutput.h"
#include "cli/JsonText.h"
#include "cli/TerminalText.h"
#include "programming/ProgressPercent.h"

namespace {

using Json = nlohmann::ordered_json;

// The members of one event line of a run; none for a line that is not one.
Json Members(const std::string& line) {
    Json members = Json::parse(line, nullptr, false);
    return members.is_object() ? members : Json::object();
}

// `head`, then the board's port, and its device where known.
Json Tags(const SetBoard& board, Json head = Json::object()) {
    head["port"] = board.port;
    if (!board.device.empty()) head["device"] = board.device;
    return head;
}

// `head`, then every member of `event` but its name.
Json Append(Json head, const Json& event) {
    for (const auto& [name, value] : event.items())
        if (name != "event") head[name] = value;
    return head;
}

double Seconds(const SetBoard& board) {
    return std::chrono::duration<double>(board.end - board.start).count();
}

bool Succeeded(const SetBoard& board) {
    return board.exitedOk && board.verdict.is_object() && board.verdict.value("ok", false);
}

// How a board's run ended, in words for the summary table.
std::string Verdict(const SetBoard& board) {
    if (!board.verdict.is_object()) return "failed (no result)";
    std::string verdict = board.verdict.value("outcome", "");
    if (const std::string stage = board.verdict.value("stage", ""); !stage.empty()) verdict += " at " + stage;
    if (board.verdict.contains("address") && board.verdict["address"].is_number_unsigned()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " 0x%05lX", board.verdict["address"].get<unsigned long>());
        verdict += hex;
    }
    if (const std::string reason = board.verdict.value("reason", ""); !reason.empty()) verdict += " (" + reason + ")";
    return verdict;
}

void WriteLine(const Json& event) {
    std::fputs((JsonText(event) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

// The texts a person reads are shown escaped (TerminalText): an entry or its
// device may come from [Ports], a message may name a path.
BoardSetReport::BoardSetReport(bool json, std::vector<SetBoard>& boards)
    : m_bJson(json), m_boards(boards), m_bTerminal(::isatty(STDERR_FILENO) == 1) {}

void BoardSetReport::ShowMessage(const std::string& text, MessageIcon icon, MessageId id) {
    if (m_bJson) JsonOutput(stdout).Message(text, icon, id);
    else std::fprintf(stderr, "%s\n", OneLine(text).c_str());
}

void BoardSetReport::Begin() {
    if (m_bJson || !m_bTerminal) return;
    for (const SetBoard& board : m_boards) std::fprintf(stderr, "%s\n", BoardLine(board).c_str());
    std::fflush(stderr);
}

void BoardSetReport::Line(SetBoard& board, const std::string& line) {
    const Json members = Members(line);
    const std::string event = members.value("event", "");
    if (event == "result") {
        board.verdict = members;
        return;
    }
    if (event == "progress") {
        board.caption = members.value("caption", "");
        board.percent = ProgressPercent(members.value("position", 0), members.value("total", 0));
    } else if (event == "message") {
        board.last = OneLine(members.value("text", ""));
        if (!m_bJson && !m_bTerminal)
            std::fprintf(stderr, "%s: %s\n", ForTerminal(board.port).c_str(), board.last.c_str());
    }
    if (m_bJson) {
        // The event's name, the board's tags, then the rest as the run wrote it.
        WriteLine(Append(Tags(board, Json{{"event", event}}), members));
    } else {
        Redraw(board);
    }
}

void BoardSetReport::Ended(SetBoard& board, bool exitedOk) {
    board.end = SetBoard::Clock::now();
    board.exitedOk = exitedOk;
    board.ended = true;
    if (m_bJson) return;
    if (m_bTerminal) Redraw(board);
    else std::fprintf(stderr, "%s: %s\n", ForTerminal(board.port).c_str(), Succeeded(board) ? "ok" : "failed");
}

bool BoardSetReport::Summary() {
    bool ok = true;
    for (const SetBoard& board : m_boards) ok = ok && Succeeded(board);
    if (m_bJson) {
        Json boards = Json::array();
        for (const SetBoard& board : m_boards) {
            // The run's verdict without its event name, after the board's tags.
            Json entry = Append(Tags(board), board.verdict.is_object() ? board.verdict : Json{{"ok", false}});
            entry["seconds"] = std::round(Seconds(board) * 100) / 100;
            boards.push_back(std::move(entry));
        }
        WriteLine(Json{{"event", "result"}, {"ok", ok}, {"boards", std::move(boards)}});
        return ok;
    }
    std::printf("%-16s %-24s %-16s %-8s %s\n", "ENTRY", "DEVICE", "BOARD", "TIME", "RESULT");
    for (const SetBoard& board : m_boards) {
        const std::string name = board.verdict.is_object() ? board.verdict.value("board", "") : "";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2fs", Seconds(board));
        std::printf("%-16s %-24s %-16s %-8s %s\n", ForTerminal(board.port).c_str(),
                    board.device.empty() ? "-" : ForTerminal(board.device).c_str(),
                    name.empty() ? "-" : ForTerminal(name).c_str(), seconds, ForTerminal(Verdict(board)).c_str());
    }
    return ok;
}

std::string BoardSetReport::BoardLine(const SetBoard& board) const {
    char progress[32] = "";
    if (!board.caption.empty())
        std::snprintf(progress, sizeof progress, "%-6s %3d%%", ForTerminal(board.caption).c_str(), board.percent);
    const char* state = board.ended ? (Succeeded(board) ? "ok" : "failed") : "";
    return ForTerminal(board.port) + ": " + progress + "  " + state + "  " + board.last;
}

// The board's line, rewritten in place: up to it, over it, back down.
void BoardSetReport::Redraw(const SetBoard& board) {
    if (!m_bTerminal) return;
    const long up = static_cast<long>(m_boards.size()) - (&board - m_boards.data());
    std::fprintf(stderr, "\033[%ldA\r\033[K%s\033[%ldB\r", up, BoardLine(board).c_str(), up);
    std::fflush(stderr);
}
