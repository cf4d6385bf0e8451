// The form for a person: what a command lists on standard output, the
// messages on standard error one per line, and a progress bar on standard
// error when that is a terminal.
#pragma once

#include <cstdio>

#include "cli/CliOutput.h"

class HumanOutput : public CliOutput {
public:
    HumanOutput(std::FILE* out, std::FILE* err);

    void Message(const std::string& text, MessageIcon icon, MessageId id) override;
    void ProgressOpen(const std::string& caption, int total) override;
    void Progress(const std::string& caption, int position, int total) override;
    void ProgressClose() override;
    // Lists only the entries that lead to a device; --json lists them all.
    void Entry(int index, const DeviceEntry& entry, const EntryDevice& device) override;
    void Image(const ImageSummary& summary) override;
    void Cells(const ImageBuffer& image) override;
    void Note(const std::string& text) override;
    void Result(const CommandResult&) override {}

private:
    void DrawBar(const std::string& caption, int position, int total);
    void ClearBar();

    std::FILE* m_out;
    std::FILE* m_err;
    bool m_bTerminal;
    bool m_bBarShown = false;
};
