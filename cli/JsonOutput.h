// The --json form: one JSON object per line on standard output, each line
// flushed as it is written so that a reader can follow a run as it goes.
#pragma once

#include <cstdio>

#include "cli/CliOutput.h"

class JsonOutput : public CliOutput {
public:
    explicit JsonOutput(std::FILE* out) : m_out(out) {}

    // {"icon","text","code"} and "step" where the text shows one.
    void Message(const std::string& text, MessageIcon icon, MessageId id) override;
    void ProgressOpen(const std::string&, int) override {}
    void Progress(const std::string& caption, int position, int total) override;
    void ProgressClose() override {}
    void Entry(int index, const DeviceEntry& entry, const EntryDevice& device) override;
    void Image(const ImageSummary& summary) override;
    void Cells(const ImageBuffer& image) override;
    void Note(const std::string&) override {}
    // {"ok"} and, for a run, "outcome", and where it failed "stage" (and
    // "address" of the page or block that failed or was not begun), then the
    // "reason" where no message told why it failed, and the "board" that
    // identified itself.
    void Result(const CommandResult& result) override;

private:
    void Line(const std::string& object);

    std::FILE* m_out;
};
