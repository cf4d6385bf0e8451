// What the window learns from a file when it is chosen (a measuring pass),
// and with --fill what a run would hold in its image after the filling pass.
#include "app/cli/Commands.h"
#include "image/ImageMessages.h"

bool RunInfo(const CliOptions& options, CCliHost& host, CliOutput& output) {
    ImageSummary summary;
    summary.result = ReadImageFile(host, options.file, nullptr, summary.size, summary.lowest, summary.highest,
                                   &summary.format);
    output.Image(summary);
    bool ok = summary.result == 1;
    if (!options.fill || summary.size == 0) return ok;

    std::unique_ptr<ImageBuffer> image = ImageBuffer::Create(summary.size);
    if (!image) {
        // Beyond the 24-bit addresses of the wire protocol: no run could hold it.
        host.ShowMessage(kMessageFileExceedsDevice, MessageIcon::Warning, {MessageCode::FileTooLarge});
        return false;
    }
    uint32_t size = summary.size, lowest = 0, highest = 0;
    // A failing file keeps the cells read before its error: they are shown too.
    ReadImageFile(host, options.file, image.get(), size, lowest, highest);
    output.Cells(PresentRuns(*image));
    return ok;
}
