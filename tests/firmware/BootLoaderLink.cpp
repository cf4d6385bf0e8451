/*
 * Plays the PC's end of the protocol on the chip reference given at construction. The write
 * commands share one path: SendHeader opens the command, Exchange sends a piece and collects its
 * answer, and a last Exchange carries the checksum and collects the result. Answers go back to the
 * caller unjudged; only a masked write looks at one, the answer to its header, before it goes on.
 */
#include "tests/firmware/BootLoaderLink.h"

#include <algorithm>

namespace {

// The PC waits for an acknowledgement after every 32 cells.
constexpr std::size_t kPieceCells = 32;

}  // namespace

// The sum wraps at 256: 0xF0 and 0x20 give 0x110, kept as 0x10. Empty data gives 0.
std::uint8_t protocol::Checksum(std::span<const std::uint8_t> data) {
    std::uint8_t sum = 0;
    for (std::uint8_t byte : data) sum = static_cast<std::uint8_t>(sum + byte);
    return sum;
}

std::string BootLoaderLink::Identify() {
    const std::uint8_t request[] = {'*', 'B', 'T', 'L', 'D'};
    chip_.Send(request);
    std::vector<std::uint8_t> reply = chip_.Receive(10);
    return {reply.begin(), reply.end()};
}

std::string BootLoaderLink::SetSwitchPort(std::uint8_t index) {
    const std::uint8_t command[] = {protocol::kSetSwitchPort, index};
    chip_.Send(command);
    std::vector<std::uint8_t> reply = chip_.Receive(10);
    return {reply.begin(), reply.end()};
}

void BootLoaderLink::SendHeader(std::uint8_t command, std::uint32_t address) {
    // The address goes out as 24 bits, high byte first: 0x1F800 becomes 0x01, 0xF8, 0x00.
    const std::uint8_t header[] = {command, static_cast<std::uint8_t>(address >> 16),
                                   static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
    chip_.Send(header);
}

void BootLoaderLink::Exchange(std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& answers) {
    chip_.Send(piece);
    // An answer that does not come adds nothing, so the caller sees a shorter list rather than an
    // error.
    std::vector<std::uint8_t> answer = chip_.Receive(1);
    answers.insert(answers.end(), answer.begin(), answer.end());
}

std::vector<std::uint8_t> BootLoaderLink::WritePlain(std::uint8_t command, std::uint32_t address,
                                                     std::span<const std::uint8_t> data,
                                                     std::uint8_t checksumDelta) {
    std::vector<std::uint8_t> answers;
    SendHeader(command, address);
    // A 128-byte page makes four pieces, a 16-byte block a single short one.
    for (std::size_t offset = 0; offset < data.size(); offset += kPieceCells) {
        Exchange(data.subspan(offset, std::min(kPieceCells, data.size() - offset)), answers);
    }
    const std::uint8_t checksum[] = {static_cast<std::uint8_t>(protocol::Checksum(data) + checksumDelta)};
    Exchange(checksum, answers);
    return answers;
}

std::vector<std::uint8_t> BootLoaderLink::WriteMasked(std::uint8_t command, std::uint32_t address,
                                                      std::span<const protocol::Cell> cells) {
    std::vector<std::uint8_t> answers;
    SendHeader(command, address);
    answers = chip_.Receive(1);
    // Without kReady no cell may follow; a missing answer ends the write here too.
    if (answers != std::vector<std::uint8_t>{protocol::kReady}) return answers;
    std::vector<std::uint8_t> data;
    for (std::size_t offset = 0; offset < cells.size(); offset += kPieceCells) {
        std::vector<std::uint8_t> piece;
        for (const protocol::Cell& cell : cells.subspan(offset, std::min(kPieceCells, cells.size() - offset))) {
            piece.push_back(cell.data);
            // Each cell takes two bytes on the line, so a full piece is 64 bytes. A mask of 0x00
            // writes, 0xFF keeps.
            piece.push_back(cell.write ? 0x00 : 0xFF);
            // The checksum covers the data bytes alone, kept cells included, but not the masks.
            data.push_back(cell.data);
        }
        Exchange(piece, answers);
    }
    const std::uint8_t checksum[] = {protocol::Checksum(data)};
    Exchange(checksum, answers);
    return answers;
}

std::vector<std::uint8_t> BootLoaderLink::Erase(std::uint32_t address) {
    SendHeader(protocol::kEraseFlashPage, address);
    return chip_.Receive(1);
}

void BootLoaderLink::StartApplication() {
    // Three zeros fill the address bytes, and no answer is awaited.
    const std::uint8_t command[] = {protocol::kStartApplication, 0, 0, 0};
    chip_.Send(command);
}
