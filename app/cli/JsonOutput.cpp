/*
 * Turns what a command reports into JSON objects, one per line, on the stream m_out. The event
 * methods join literal text and values into an object with "event" as its first member and hand it
 * to Line, which writes it out. Free text goes through JsonString, while icon, code, format,
 * outcome and stage names are put between plain quotes and so must need no escaping. BoardSet.cpp
 * cuts these lines by position when it passes them on, so member order and spacing are part of the
 * format.
 */
#include "app/cli/JsonOutput.h"

#include "app/cli/ImageFormatName.h"
#include "app/cli/JsonText.h"
#include "app/cli/MessageCodeName.h"
#include "app/cli/RunOutcomeName.h"
#include "programming/ProgressPercent.h"

namespace {

const char* IconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning: return "warning";
    case MessageIcon::Error: return "error";
    case MessageIcon::Information: break;
    }
    return "information";
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size());
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

}  // namespace

// The flush sends each event on at once: stdout is fully buffered on a pipe, so a parent process
// would otherwise see progress only when the buffer filled.
void JsonOutput::Line(const std::string& object) {
    std::fputs(object.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

void JsonOutput::Message(const std::string& text, MessageIcon icon, MessageId id) {
    std::string object = std::string(R"({"event":"message","icon":")") + IconName(icon) + R"(","text":)" +
                         JsonString(text) + R"(,"code":")" + MessageCodeName(id.code) + '"';
    if (id.step != MessageId::kNoStep) object += R"(,"step":)" + std::to_string(id.step);
    Line(object + "}");
}

void JsonOutput::Progress(const std::string& caption, int position, int total) {
    Line(R"({"event":"progress","caption":)" + JsonString(caption) + R"(,"position":)" + std::to_string(position) +
         R"(,"total":)" + std::to_string(total) + R"(,"percent":)" +
         std::to_string(ProgressPercent(position, total)) + "}");
}

void JsonOutput::Entry(int index, const DeviceEntry& entry, const EntryDevice& device) {
    // Every entry carries every field, null when unknown: "device" is the
    // node the path leads to; the rest is the USB adapter's identity.
    const std::optional<SerialDeviceIdentity>& id = device.identity;
    // An empty string counts as unknown, so it gives null just as a missing identity does.
    const auto field = [&](const char* name, const std::string SerialDeviceIdentity::*member) {
        const bool known = id && !((*id).*member).empty();
        return std::string(",\"") + name + "\":" + (known ? JsonString((*id).*member) : "null");
    };
    Line(R"({"event":"entry","index":)" + std::to_string(index) + R"(,"text":)" + JsonString(entry.text) +
         R"(,"item":)" + std::to_string(entry.item) + R"(,"path":)" +
         (device.path ? JsonString(*device.path) : "null") + field("device", &SerialDeviceIdentity::device) +
         field("by_id", &SerialDeviceIdentity::byId) + field("usb_id", &SerialDeviceIdentity::usbId) +
         field("product", &SerialDeviceIdentity::product) +
         field("serial", &SerialDeviceIdentity::serialNumber) + "}");
}

void JsonOutput::Image(const ImageSummary& s) {
    Line(std::string(R"({"event":"image","format":")") + ImageFormatName(s.format) + R"(","result":)" +
         std::to_string(s.result) + R"(,"size":)" + std::to_string(s.size) + R"(,"lowest":)" +
         std::to_string(s.lowest) + R"(,"highest":)" + std::to_string(s.highest) + "}");
}

void JsonOutput::Cells(const std::vector<CellRun>& runs) {
    std::string object = R"({"event":"cells","runs":[)";
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i > 0) object += ',';
        // A run starting at 16 with the bytes 0x0A and 0xFF becomes [16,"0AFF"]: a decimal start,
        // then two hex digits per byte.
        object += '[' + std::to_string(runs[i].start) + ",\"" + HexBytes(runs[i].bytes) + "\"]";
    }
    Line(object + "]}");
}

void JsonOutput::Result(const CommandResult& result) {
    // "ok" comes directly after the event name: the summary of a board set copies the line from
    // "ok": onwards, and would lose a member placed before it.
    std::string object = std::string(R"({"event":"result","ok":)") + (result.ok ? "true" : "false");
    if (result.run) {
        const RunOutcome& run = *result.run;
        object += std::string(R"(,"outcome":")") + RunEndName(run.end) + '"';
        if (run.end == RunEnd::Failed) {
            object += std::string(R"(,"stage":")") + RunStepName(run.step) + '"';
            // The address is written for these two steps only; the board set's table shows one
            // whenever the member is present.
            if (run.step == RunStep::Write || run.step == RunStep::Interrupted)
                object += R"(,"address":)" + std::to_string(run.address);
        }
    }
    if (!result.board.empty()) object += R"(,"board":)" + JsonString(result.board);
    Line(object + "}");
}
