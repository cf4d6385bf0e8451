/*
 * Writes listings to m_out, and messages, notes and the progress bar to m_err. The bar is one line
 * redrawn in place: DrawBar sets m_bBarShown, and ClearBar erases the line and resets the flag.
 * Message and Note call ClearBar first so that their text does not land on the bar's line; the
 * next DrawBar brings the bar back. Without a terminal the flag stays false and ClearBar writes
 * nothing.
 */
#include "cli/HumanOutput.h"

#include <unistd.h>

#include "cli/ImageFormatName.h"
#include "cli/TerminalText.h"
#include "platform/ProcessSignals.h"
#include "programming/ProgressPercent.h"

namespace {
constexpr int kBarWidth = 40;
constexpr uint32_t kBytesPerLine = 16;
}  // namespace

HumanOutput::HumanOutput(std::FILE* out, std::FILE* err)
    : m_out(out), m_err(err), m_bTerminal(::isatty(::fileno(err)) == 1) {}

void HumanOutput::Message(const std::string& text, MessageIcon, MessageId) {
    ClearBar();
    std::fprintf(m_err, "%s\n", OneLine(text).c_str());
    std::fflush(m_err);
}

void HumanOutput::ProgressOpen(const std::string& caption, int total) { DrawBar(caption, 0, total); }

void HumanOutput::Progress(const std::string& caption, int position, int total) {
    DrawBar(caption, position, total);
}

// The run is over: the bar goes, as the window's progress display does.
void HumanOutput::ProgressClose() { ClearBar(); }

void HumanOutput::DrawBar(const std::string& caption, int position, int total) {
    if (!m_bTerminal) return;
    const int percent = ProgressPercent(position, total);
    // 37 percent gives 37 * 40 / 100 = 14 marks and 26 blanks. The percentage must lie in 0 to
    // 100, as both counts become string lengths.
    const int filled = percent * kBarWidth / 100;
    // The carriage return without a line feed lets a drawing cover the one before it; with no line
    // end, the flush is what makes it appear.
    std::fprintf(m_err, "\r%-6s [%s%s] %3d%%", caption.c_str(), std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(), percent);
    std::fflush(m_err);
    m_bBarShown = true;
}

void HumanOutput::ClearBar() {
    if (!m_bBarShown) return;
    std::fputs("\r\033[K", m_err);
    std::fflush(m_err);
    m_bBarShown = false;
}

void HumanOutput::Entry(int, const DeviceEntry& entry, const EntryDevice& device) {
    // A board is listed even without a device path: on Windows the chip
    // maker's library opens it by its description, and names no path.
    if (!device.path && entry.item == 0) return;
    const std::string where = device.path ? DescribeEntryDevice(device) : "FTDI D2XX";
    std::fprintf(m_out, "%-16s %s\n", ForTerminal(entry.text).c_str(), ForTerminal(where).c_str());
}

void HumanOutput::Image(const ImageSummary& s) {
    std::fprintf(m_out, "format   %s\nresult   %d\nsize     %u (0x%X)\nlowest   0x%08X\nhighest  0x%08X\n",
                 ImageFormatName(s.format), s.result, s.size, s.size, s.lowest, s.highest);
}

void HumanOutput::Cells(const ImageBuffer& image) {
    ForEachPresentRun(image, [&](const CellRun& run) {
        // A run of 20 bytes at 0x13 prints 16 at 00000013 and 4 at 00000023: lines count from the
        // run's start, not from a multiple of 16.
        for (uint32_t offset = 0; offset < run.count; offset += kBytesPerLine) {
            // 16 MiB are a million lines: a stop request is looked at before each.
            if (StopRequested()) return false;
            std::fprintf(m_out, "%08X ", run.start + offset);
            for (uint32_t k = offset; k < offset + kBytesPerLine && k < run.count; ++k)
                std::fprintf(m_out, " %02X", run.Byte(k));
            std::fputc('\n', m_out);
        }
        return true;
    });
}

void HumanOutput::Note(const std::string& text) {
    ClearBar();
    std::fprintf(m_err, "tavrin-cli: %s\n", ForTerminal(text).c_str());
}
