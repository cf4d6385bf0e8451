/*
 * Plays the PC's half of each exchange over a ByteLine that it borrows and does not own.
 * WritePlain and WriteMasked turn their input into a payload, a piece size and a checksum rule,
 * and Write runs both kinds, alternating sends with one-byte receives. What Send returns is not
 * looked at, so a dead line shows as missing answer bytes, not as an error.
 */
#include "tests/support/protocol/BootLoaderLink.h"

#include <algorithm>

namespace {

// The PC waits for an answer after every 32 bytes of a plain write and every
// 32 cells (64 bytes) of a masked one.
constexpr std::size_t kPieceCells = 32;

bool IsMasked(std::uint8_t command) {
    return command == protocol::kWriteFlashMasked || command == protocol::kWriteEepromMasked;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::uint8_t protocol::Checksum(std::span<const std::uint8_t> data) {
    std::uint8_t sum = 0;
    for (std::uint8_t byte : data) sum = static_cast<std::uint8_t>(sum + byte);
    return sum;
}

std::vector<std::uint8_t> protocol::Header(std::uint8_t command, std::uint32_t address) {
    // The casts keep the low eight bits: 0x012345 goes out as 01 23 45, and bits above the 24th
    // are dropped.
    return {command, static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
            static_cast<std::uint8_t>(address)};
}

std::string BootLoaderLink::Identify() {
    line_.Send({'*', 'B', 'T', 'L', 'D'});
    return Text(line_.Receive(10));
}

std::string BootLoaderLink::SetSwitchPort(std::uint8_t index) {
    line_.Send({protocol::kSetSwitchPort, index});
    return Text(line_.Receive(10));
}

std::vector<std::uint8_t> BootLoaderLink::Write(std::uint8_t command, std::uint32_t address,
                                                std::span<const std::uint8_t> payload, std::size_t piece,
                                                std::optional<std::uint8_t> checksum) {
    const bool masked = IsMasked(command);
    std::vector<std::uint8_t> answers;
    auto await = [&](std::uint8_t expected) {
        std::vector<std::uint8_t> byte = line_.Receive(1);
        // Stored before it is compared, so the caller also sees the byte that stopped the write. A
        // time-out stores nothing and counts as a refusal.
        answers.insert(answers.end(), byte.begin(), byte.end());
        return byte.size() == 1 && byte[0] == expected;
    };

    line_.Send(protocol::Header(command, address));
    if (masked && !await(protocol::kReady)) return answers;
    // `piece` must not be 0, or `at` would stand still. 70 bytes in pieces of 32 go as 32, 32 and
    // 6; an empty payload goes straight to the checksum.
    for (std::size_t at = 0; at < payload.size(); at += piece) {
        line_.Send(payload.subspan(at, std::min(piece, payload.size() - at)));
        if (!await(protocol::kPieceOk)) return answers;
    }
    std::uint8_t sum = 0;
    // A masked payload alternates data and mask, so a step of 2 skips the masks: 10 00 20 FF sums
    // to 0x30. Cells that are not to be written count too.
    for (std::size_t i = 0; i < payload.size(); i += masked ? 2 : 1) sum = static_cast<std::uint8_t>(sum + payload[i]);
    line_.Send({checksum.value_or(sum)});
    await(protocol::kOk);
    return answers;
}

std::vector<std::uint8_t> BootLoaderLink::WritePlain(std::uint8_t command, std::uint32_t address,
                                                     std::span<const std::uint8_t> data,
                                                     std::uint8_t checksumDelta) {
    return Write(command, address, data, kPieceCells,
                 static_cast<std::uint8_t>(protocol::Checksum(data) + checksumDelta));
}

std::vector<std::uint8_t> BootLoaderLink::WriteMasked(std::uint8_t command, std::uint32_t address,
                                                      std::span<const protocol::Cell> cells) {
    std::vector<std::uint8_t> payload;
    for (const protocol::Cell& cell : cells) {
        payload.push_back(cell.data);
        // The mask is inverted: 0x00 lets the data byte through, 0xFF leaves the cell alone.
        payload.push_back(cell.write ? 0x00 : 0xFF);
    }
    // Two bytes a cell, so 40 cells make pieces of 64 and 16 bytes.
    return Write(command, address, payload, 2 * kPieceCells);
}

std::vector<std::uint8_t> BootLoaderLink::Erase(std::uint32_t address) {
    line_.Send(protocol::Header(protocol::kEraseFlashPage, address));
    return line_.Receive(1);
}

void BootLoaderLink::StartApplication() { line_.Send({protocol::kStartApplication, 0, 0, 0}); }
