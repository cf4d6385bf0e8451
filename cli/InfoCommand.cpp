// What the window learns from a file when it is chosen (a measuring pass),
// then, as a run reads it a second time, whether its data can be held: data
// that run past 0xFFFFFFFF wrap to low addresses, which only a filling pass
// finds (the reader refuses the byte at 0xFFFFFFFF, beyond any image). With
// --fill, what that pass put into the image.
#include "cli/Commands.h"
#include "cli/StoppableWork.h"
#include "image/ImageMessages.h"
#include "platform/ProcessSignals.h"

namespace {

// The messages of a pass made on the reading thread, shown here once it has
// ended, in their order.
class KeptMessages : public MessageSink {
public:
    void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) override {
        m_kept.push_back({text, icon, id});
    }
    bool Empty() const { return m_kept.empty(); }
    void ShowTo(MessageSink& sink) const {
        for (const Kept& message : m_kept) sink.ShowMessage(message.text, message.icon, message.id);
    }

private:
    struct Kept {
        std::string text;
        MessageIcon icon;
        MessageId id;
    };
    std::vector<Kept> m_kept;
};

// One pass over the file and all it touches, owned by the pass: a stop
// signal leaves it to run on alone.
struct Pass {
    std::string path;
    KeptMessages messages;
    ImageSummary summary;
    std::unique_ptr<ImageBuffer> image;  // filling pass: null when the memory could not be had
    int filled = 0;
};

void Measure(Pass& pass) {
    ImageSummary& s = pass.summary;
    s.result = ReadImageFile(pass.messages, pass.path, nullptr, s.size, s.lowest, s.highest, &s.format);
}

// A run's second read: an image of the measured size, the measured size as
// the readers' cell limit.
void Fill(Pass& pass) {
    pass.image = ImageBuffer::Create(pass.summary.size);
    if (!pass.image) return;
    uint32_t size = pass.summary.size, lowest = 0, highest = 0;
    pass.filled = ReadImageFile(pass.messages, pass.path, pass.image.get(), size, lowest, highest);
}

// Makes the pass where a stop signal ends the wait for it; false then.
bool Make(const std::shared_ptr<Pass>& pass, void (*step)(Pass&), CCliHost& host) {
    if (!RunUnlessStopped([pass, step] { step(*pass); })) return false;
    pass->messages.ShowTo(host);
    return true;
}

}  // namespace

CommandResult RunInfo(const CliOptions& options, CCliHost& host, CliOutput& output) {
    const CommandResult stopped{false, std::nullopt, "", ResultReason::Interrupted};
    const auto measuring = std::make_shared<Pass>();
    measuring->path = options.file;
    if (!Make(measuring, Measure, host)) return stopped;
    const ImageSummary& summary = measuring->summary;
    output.Image(summary);
    CommandResult result{summary.result == 1, std::nullopt};
    if (!result.ok && measuring->messages.Empty()) result.reason = UnreadReason(summary.format);

    // A file that failed is read again only to list the cells before its
    // error. Data past the 16 MiB of the wire's 24-bit addresses cannot be
    // held (every run refuses them at once): info tells their range only.
    const bool listed = options.fill && summary.size > 0;
    if (!result.ok && !listed) return result;
    if (!options.fill && summary.size > ImageBuffer::kMaxCells) return result;

    const auto filling = std::make_shared<Pass>();
    filling->path = options.file;
    filling->summary = summary;
    if (!Make(filling, Fill, host)) return stopped;
    if (!filling->image) {
        if (summary.size > ImageBuffer::kMaxCells) {
            host.ShowMessage(kMessageFileExceedsDevice, MessageIcon::Warning, {MessageCode::FileTooLarge});
            return {false, std::nullopt};
        }
        return {false, std::nullopt, "", ResultReason::OutOfMemory};
    }
    result.ok = result.ok && filling->filled == 1;
    if (listed) output.Cells(*filling->image);
    // A stop signal during the list ended it early.
    if (StopRequested()) return stopped;
    return result;
}
