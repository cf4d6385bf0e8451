// A Flash or EEPROM run, as the window's "プログラム" buttons start it.
#include "cli/Commands.h"
#include "programming/RunRequest.h"

namespace {

// Counts what a pass would show, and shows nothing.
class UnshownMessages : public MessageSink {
public:
    void ShowMessage(const std::string&, MessageIcon, MessageId) override { ++m_nCount; }
    int Count() const { return m_nCount; }

private:
    int m_nCount = 0;
};

// The window says nothing when a file is no firmware file at all, or ends
// without its end record; a script deserves the reason. The file is measured
// once more, silently, to learn it: a file that reads now, or fails with a
// message now, has changed since the run read it.
ResultReason SilentFileReason(const std::string& path) {
    UnshownMessages messages;
    uint32_t size = 0, lowest = 0, highest = 0;
    ImageFormat format = ImageFormat::None;
    if (ReadImageFile(messages, path, nullptr, size, lowest, highest, &format) == 1 || messages.Count() > 0)
        return ResultReason::FileChanged;
    return UnreadReason(format);
}

}  // namespace

RunOutcome RunProgramming(const CliOptions& options, CCliHost& host, ResultReason& reason) {
    host.SelectEntry(options.port);
    const bool flash = options.command == CliCommand::Flash;
    host.SetRunFromReset(flash && options.runFromReset);
    const RunOutcome outcome =
        PerformRun(host, {flash ? RunKind::Flash : RunKind::Eeprom, options.file, options.erase});
    if (outcome.end == RunEnd::NothingToDo) reason = ResultReason::NoData;
    else if (outcome.step == RunStep::ReadFile && host.MessageCount() == 0) reason = SilentFileReason(options.file);
    return outcome;
}
