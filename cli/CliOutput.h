// Where tavrin-cli reports what happens: text for a person (HumanOutput) or
// one JSON object per line for a program (JsonOutput).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/CellRuns.h"
#include "cli/ResultReason.h"
#include "image/ReadImageFile.h"
#include "link/DeviceDetection.h"
#include "platform/MessageSink.h"
#include "programming/RunOutcome.h"

// The outcome of a measuring pass, as the reader left it.
struct ImageSummary {
    ImageFormat format = ImageFormat::None;
    int result = 0;
    uint32_t size = 0;
    uint32_t lowest = 0;
    uint32_t highest = 0;
};

// The verdict of a subcommand and, for flash, eeprom and switch-port, how
// the run ended.
struct CommandResult {
    bool ok = false;
    std::optional<RunOutcome> run;
    std::string board = {};  // the board that identified itself in the run, if any
    ResultReason reason = ResultReason::None;  // why it failed, where no message told it
};

class CliOutput {
public:
    virtual ~CliOutput() = default;

    // A message box the window would show, and what it reports.
    virtual void Message(const std::string& text, MessageIcon icon, MessageId id) = 0;
    // The progress display of one run: opened, updated after each block, closed.
    virtual void ProgressOpen(const std::string& caption, int total) = 0;
    virtual void Progress(const std::string& caption, int position, int total) = 0;
    virtual void ProgressClose() = 0;
    // One entry of the device list and the device it opens, if any.
    virtual void Entry(int index, const DeviceEntry& entry, const EntryDevice& device) = 0;
    virtual void Image(const ImageSummary& summary) = 0;
    // The bytes of the image, run by run; a stop signal ends the list early.
    virtual void Cells(const ImageBuffer& image) = 0;
    // A remark of the command line itself, for a person only.
    virtual void Note(const std::string& text) = 0;
    // The verdict, last.
    virtual void Result(const CommandResult& result) = 0;
};
