/*
 * Turns reported events into JSON objects, one a line. Most methods build the object as a string
 * and hand it to Line, which ends and flushes it. Cells instead streams its event to m_out piece
 * by piece, with WriteHexBytes for the data, and uses Line only for the closing brackets, so
 * nothing else may be written to the stream meanwhile. Free text goes through JsonString; fixed
 * names are put between quotes as they are.
 */
#include "cli/JsonOutput.h"

#include "cli/ImageFormatName.h"
#include "cli/JsonText.h"
#include "cli/MessageCodeName.h"
#include "cli/RunOutcomeName.h"
#include "platform/ProcessSignals.h"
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

// The bytes of a run as hexadecimal text, written a piece at a time: the
// text of a 16 MiB run is 32 MiB, which is not held at once. False when a
// stop signal came before the end.
bool WriteHexBytes(std::FILE* out, const CellRun& run) {
    static const char digits[] = "0123456789ABCDEF";
    constexpr uint32_t kPieceBytes = 32 * 1024;
    // Two digits a byte make this 64 KiB, on the stack. It gets no terminating zero, hence the
    // fwrite with a length.
    char text[2 * kPieceBytes];
    for (uint32_t offset = 0; offset < run.count; offset += kPieceBytes) {
        // Looked at between pieces only, so the text ends on a whole byte even when cut. A run of
        // 40000 bytes goes out as pieces of 32768 and 7232.
        if (StopRequested()) return false;
        size_t length = 0;
        for (uint32_t k = offset; k < offset + kPieceBytes && k < run.count; ++k) {
            // High half first: 0x3F becomes 3, then F.
            text[length++] = digits[run.Byte(k) >> 4];
            text[length++] = digits[run.Byte(k) & 0xF];
        }
        std::fwrite(text, 1, length, out);
    }
    return true;
}

}  // namespace

void JsonOutput::Line(const std::string& object) {
    std::fputs(object.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

void JsonOutput::Message(const std::string& text, MessageIcon icon, MessageId id) {
    std::string object = std::string(R"({"event":"message","icon":")") + IconName(icon) + R"(","text":)" +
                         JsonString(text) + R"(,"code":")" + MessageCodeName(id.code) + '"';
    // The step is a bare number, and the member is left out, not null, when the message has none.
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
    // Builds one member with its leading comma, such as ,"serial":null; the pointer to member
    // picks the text. A missing identity and an empty text both give null.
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
    // Addresses go out as decimal numbers, since JSON has no hexadecimal ones: 0x100 is written as
    // 256.
    Line(std::string(R"({"event":"image","format":")") + ImageFormatName(s.format) + R"(","result":)" +
         std::to_string(s.result) + R"(,"size":)" + std::to_string(s.size) + R"(,"lowest":)" +
         std::to_string(s.lowest) + R"(,"highest":)" + std::to_string(s.highest) + "}");
}

void JsonOutput::Cells(const ImageBuffer& image) {
    // A stop signal ends the list early, but never inside its line: the
    // event stays one whole JSON object.
    std::fputs(R"({"event":"cells","runs":[)", m_out);
    bool first = true;
    // Bytes 0A FF at 0x100 and 00 at 0x200 give [256,"0AFF"],[512,"00"]. The quote and bracket are
    // closed before a stop is passed on, so a cut run is still well-formed, only with a shorter
    // text.
    ForEachPresentRun(image, [&](const CellRun& run) {
        std::fprintf(m_out, "%s[%u,\"", first ? "" : ",", static_cast<unsigned>(run.start));
        first = false;
        const bool whole = WriteHexBytes(m_out, run);
        std::fputs("\"]", m_out);
        return whole;
    });
    Line("]}");
}

void JsonOutput::Result(const CommandResult& result) {
    std::string object = std::string(R"({"event":"result","ok":)") + (result.ok ? "true" : "false");
    if (result.run) {
        const RunOutcome& run = *result.run;
        object += std::string(R"(,"outcome":")") + RunEndName(run.end) + '"';
        // A failed end alone has a stage, and only these two steps add an address. Otherwise the
        // members are absent, so a reader has to test for them.
        if (run.end == RunEnd::Failed) {
            object += std::string(R"(,"stage":")") + RunStepName(run.step) + '"';
            if (run.step == RunStep::Write || run.step == RunStep::Interrupted)
                object += R"(,"address":)" + std::to_string(run.address);
        }
    }
    if (result.reason != ResultReason::None)
        object += std::string(R"(,"reason":")") + ResultReasonName(result.reason) + '"';
    if (!result.board.empty()) object += R"(,"board":)" + JsonString(result.board);
    Line(object + "}");
}
