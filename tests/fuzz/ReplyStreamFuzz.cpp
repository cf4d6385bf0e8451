/*
 * Turns an input into one run of the programming core and judges what came of it. Run decodes the
 * header and drives PerformRun on a ScriptedHost, whether the replies come from the input or from
 * a ReplyModel. ReplyStreamViolation then checks the outcome: first the rules common to all runs,
 * then those of the run's kind, working out from the PC's own bytes which replies were needed.
 * WellFormedInput goes the other way and records a model board's replies as a new input.
 */
#include "tests/fuzz/ReplyStreamFuzz.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "programming/Protocol.h"
#include "tests/fuzz/ReplyModel.h"
#include "tests/fuzz/ScriptedHost.h"
#include "tests/support/HexText.h"
#include "tests/support/TempDir.h"

namespace {

constexpr size_t kHeader = 3;

// These must match the core's messages byte for byte. The programming text is compared only as a
// prefix, the two switch texts as a whole.
const std::string kProgrammed = "プログラミング終了";
const std::string kSwitchSet = "設定終了";
const std::string kSwitchFailed = "設定失敗";

// A full run of pages from 0 (page 0 of every board), a gap, and a short
// partial run; the EEPROM file has a full block, a block whose share is
// short, and a block with gaps.
struct RunFiles {
    TempDir dir;
    std::string flash;
    std::string eeprom;
    RunFiles() {
        std::map<uint32_t, uint8_t> flashBytes;
        AddRange(flashBytes, 0x000, 0x100, [](uint32_t a) { return a * 7 + 1; });
        // An odd count of 17 bytes, so the last flash word has only one of its two bytes.
        AddRange(flashBytes, 0x200, 0x11, [](uint32_t a) { return a ^ 0xA5; });
        flash = dir.Write("flash.hex", IntelHex(flashBytes));
        std::map<uint32_t, uint8_t> eepromBytes;
        AddRange(eepromBytes, 0x00, 0x14, [](uint32_t a) { return a + 0x30; });
        eepromBytes[0x30] = 0x5A;
        eepromBytes[0x32] = 0xA5;
        eeprom = dir.Write("eeprom.hex", IntelHex(eepromBytes));
    }
};

// Written on first use and then shared by all runs of the process, so an input costs no file
// writing. The runs must leave the files unchanged.
const RunFiles& Files() {
    static const RunFiles files;
    return files;
}

ReplyRunOutcome Run(const uint8_t header[kHeader], ScriptedHost& host) {
    ReplyRunOutcome outcome;
    // A first byte of 0x85 gives 5 % 3 = 2, the switch port, with the reset flag set.
    outcome.kind = static_cast<RunKind>((header[0] & 0x7F) % 3);
    const uint8_t mode = header[1];
    host.slice = header[2];
    host.runFromReset = (header[0] & 0x80) != 0;
    // The same mode byte serves each kind: 0x17 is erase mode 2 for Flash (23 % 3), 1 for EEPROM
    // (23 % 2) and port 7.
    const bool flash = outcome.kind == RunKind::Flash;
    const RunOutcome run =
        PerformRun(host, {outcome.kind, flash ? Files().flash : Files().eeprom,
                          static_cast<EraseMode>(flash ? mode % 3 : mode % 2), {0, mode & 0x0F}});
    outcome.succeeded = run.Succeeded();
    // The host collects at the start of a pump, so bytes sent after the last pump, such as a
    // command that awaits no reply, are still on the line. Without them the model would judge an
    // incomplete exchange.
    host.Collect();
    outcome.messages = host.messages;
    outcome.pcBytes = host.pcBytes;
    for (const TestHost::Progress& p : host.progresses) outcome.allProgressClosed &= p.destroyed;
    outcome.idle = host.windowEnabled && host.m_bBusy == 0 && host.m_link.Kind() == LINK_NONE;
    outcome.pumps = host.pumps;
    outcome.ticks = host.ticks;
    outcome.deliveries = host.deliveries;
    return outcome;
}

// The first rule an outcome breaks, with what the run did.
class Verdict {
public:
    // Keeps a reference, so the outcome must outlive the verdict.
    explicit Verdict(const ReplyRunOutcome& outcome) : outcome_(outcome) {}
    void Require(bool holds, const char* rule) {
        // Only the first broken rule is kept; later ones are often just its consequences.
        if (holds || !text_.empty()) return;
        char line[160];
        std::snprintf(line, sizeof line, "%s (run %d, pumps %ld, ticks %ld, deliveries %ld, PC bytes %zu)", rule,
                      static_cast<int>(outcome_.kind), outcome_.pumps, outcome_.ticks, outcome_.deliveries,
                      outcome_.pcBytes.size());
        text_ = line;
        for (const std::string& m : outcome_.messages) text_ += "\n  message: " + m;
    }
    const std::string& Text() const { return text_; }

private:
    const ReplyRunOutcome& outcome_;
    std::string text_;
};

bool Shows(const ReplyRunOutcome& outcome, const std::string& text) {
    for (const std::string& m : outcome.messages)
        if (m == text) return true;
    return false;
}

// Replays the PC's bytes through a fresh model to learn which replies a board would have given,
// then demands success exactly when the input's replies match them.
void CheckProgramming(Verdict& verdict, const ReplyRunOutcome& outcome, const uint8_t* replies, size_t count) {
    const int row = RowOfIdentity(replies, count);
    // With no known identity the model still needs a row to follow the PC's bytes. Row 1 stands
    // in, and the row test below keeps such a run from counting as answered.
    ReplyModel model(row != 0 ? row : 1);
    std::vector<ExpectedByte> expected;
    for (uint8_t byte : outcome.pcBytes) model.Take(byte, expected);
    verdict.Require(!model.Confused(), "the PC sent bytes that are no command of the board");
    // A run that stopped in the middle of a command does not count as answered, even if the
    // replies up to there were right.
    const bool answered = row != 0 && model.BetweenCommands() && Answers(expected, replies, count);
    const bool success = ReportsSuccess(outcome);
    verdict.Require(!success || answered, "success reported although a reply was wrong or missing");
    verdict.Require(success || !answered, "every command was answered rightly, yet no success");
    verdict.Require(!success || outcome.messages.size() == 1, "a success with other messages");
}

void CheckSwitchPort(Verdict& verdict, const ReplyRunOutcome& outcome, uint8_t port, const uint8_t* replies,
                     size_t count) {
    const bool set = Shows(outcome, kSwitchSet);
    const bool failed = Shows(outcome, kSwitchFailed);
    // The setting comes in the second reply: past one whole identity and the compared bytes of the
    // next.
    const size_t settingAt = IDENTITY_LENGTH + IDENTITY_COMPARED;
    if (set || failed) {
        const std::vector<uint8_t> sent = {'*', 'B', 'T', 'L', 'D', CMD_SET_SWITCH_PORT, port};
        verdict.Require(outcome.pcBytes == sent, "the switch-port exchange sent other bytes");
        // Guards the read below, which would otherwise go past the end of the input.
        if (count <= settingAt)
            verdict.Require(false, "a setting judged before its reply");
        else
            verdict.Require(set == ((replies[settingAt] & 0x0F) == port), "the setting judged wrongly");
    }
    // The converse of the rules above: once two full replies have come and the first names a
    // board, one of the two texts must appear.
    if (RowOfIdentity(replies, count) != 0 && count >= 2 * static_cast<size_t>(IDENTITY_LENGTH))
        verdict.Require(set || failed, "both replies came, yet the setting was not judged");
}

bool IsSuccessText(const std::string& message) {
    return message.compare(0, kProgrammed.size(), kProgrammed) == 0 || message == kSwitchSet;
}

}  // namespace

bool ReportsSuccess(const ReplyRunOutcome& outcome) {
    for (const std::string& m : outcome.messages)
        if (IsSuccessText(m)) return true;
    return false;
}

// The line is declared before the host that refers to it, so it is destroyed after it.
ReplyRunOutcome RunReplyStream(const uint8_t* data, size_t size) {
    if (size < kHeader) return {};
    ScriptedLine line;
    ScriptedHost host(line);
    host.replies.assign(data + kHeader, data + size);
    return Run(data, host);
}

std::string ReplyStreamViolation(const uint8_t* data, size_t size) {
    if (size < kHeader) return {};
    const ReplyRunOutcome outcome = RunReplyStream(data, size);
    const uint8_t* replies = data + kHeader;
    const size_t count = size - kHeader;
    Verdict verdict(outcome);

    // Every tick happens once nothing more can arrive, so all of them belong
    // to the last wait; every other pump hands the core a byte or delivers.
    verdict.Require(outcome.ticks <= REPLY_TIMEOUT_TICKS, "more ticks than one reply countdown");
    // A pump that returns because bytes are waiting must be followed by the core reading at least
    // one of them, so there are at most as many such pumps as reply bytes. Ten replies in three
    // deliveries allow 13 pumps besides the ticks. A core that pumps without reading breaks this.
    verdict.Require(outcome.pumps <= outcome.ticks + static_cast<long>(count) + outcome.deliveries,
                    "pumps that neither tick nor move a byte");
    verdict.Require(outcome.idle, "the run did not give the window back or left the link open");
    verdict.Require(outcome.allProgressClosed, "a progress display outlived its run");
    verdict.Require(!outcome.messages.empty(), "the run ended without a word");
    // A start command that fails after the end message fails the run.
    verdict.Require(outcome.succeeded == (!outcome.messages.empty() && IsSuccessText(outcome.messages.back())),
                    "the returned outcome disagrees with the messages");
    // The port is masked as in Run, so both mean the same index.
    if (outcome.kind == RunKind::SwitchPort)
        CheckSwitchPort(verdict, outcome, data[1] & 0x0F, replies, count);
    else
        CheckProgramming(verdict, outcome, replies, count);
    return verdict.Text();
}

// The kind goes into the header unchanged because its values 0 to 2 survive the mod 3 in Run.
// Replaying the result therefore repeats the same run.
std::vector<uint8_t> WellFormedInput(RunKind kind, uint8_t mode, uint8_t slice, int row, bool runFromReset) {
    const uint8_t header[kHeader] = {static_cast<uint8_t>(static_cast<uint8_t>(kind) | (runFromReset ? 0x80 : 0)),
                                     mode, slice};
    ReplyModel board(row);
    ScriptedLine line;
    ScriptedHost host(line, &board);
    Run(header, host);
    // Takes the replies actually delivered, not those the model merely queued, so the input holds
    // no byte that the run did not receive.
    std::vector<uint8_t> input(kHeader + host.given.size());
    std::copy(header, header + kHeader, input.begin());
    std::copy(host.given.begin(), host.given.end(), input.begin() + kHeader);
    return input;
}
