/*
 * Plays the PC's side of the exchanges over a PcPort, one reply at a time, and hands back the raw
 * reply bytes for the caller to judge. Write and Erase both begin with Header; Write goes on only
 * while the replies are the expected ones.
 */
#include "tests/virtual-board/Exchange.h"

#include <algorithm>

namespace {

bool IsMasked(std::uint8_t command) {
    return command == command::WriteFlashMasked || command == command::WriteEepromMasked;
}

}  // namespace

std::vector<std::uint8_t> Header(std::uint8_t command, std::uint32_t address) {
    // The casts keep the low 24 bits: 0x012345 goes out as 01 23 45.
    return {command, static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
            static_cast<std::uint8_t>(address)};
}

std::string Identify(PcPort& pc) {
    pc.Send({'*', 'B', 'T', 'L', 'D'});
    std::vector<std::uint8_t> answer = pc.Receive(10);
    return {answer.begin(), answer.end()};
}

std::vector<std::uint8_t> Write(PcPort& pc, std::uint8_t command, std::uint32_t address,
                                const std::vector<std::uint8_t>& payload, std::size_t piece,
                                std::optional<std::uint8_t> checksum) {
    const bool masked = IsMasked(command);
    std::vector<std::uint8_t> replies;
    // Records whatever came, even a wrong byte. When none came, replies stays one byte short,
    // which is how the caller can tell.
    auto await = [&](std::uint8_t expected) {
        std::vector<std::uint8_t> byte = pc.Receive(1);
        replies.insert(replies.end(), byte.begin(), byte.end());
        return byte.size() == 1 && byte[0] == expected;
    };

    pc.Send(Header(command, address));
    if (masked && !await(reply::Ready)) return replies;
    // piece must be above 0, or at would not advance. The last piece is shorter when the payload
    // is no multiple of it.
    for (std::size_t at = 0; at < payload.size(); at += piece) {
        pc.Send({payload.begin() + static_cast<long>(at),
                 payload.begin() + static_cast<long>(std::min(at + piece, payload.size()))});
        if (!await(reply::ChunkOk)) return replies;
    }
    std::uint8_t sum = 0;
    // For masked cells C0 00 FF FF only C0 and FF count: 0x1BF, sent as BF.
    for (std::size_t i = 0; i < payload.size(); i += masked ? 2 : 1) sum = static_cast<std::uint8_t>(sum + payload[i]);
    pc.Send({checksum.value_or(sum)});
    await(reply::ResultOk);
    return replies;
}

std::vector<std::uint8_t> Erase(PcPort& pc, std::uint32_t address) {
    pc.Send(Header(command::EraseFlashPage, address));
    return pc.Receive(1);
}

std::vector<std::uint8_t> Pattern(std::size_t count, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}
