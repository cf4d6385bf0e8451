// The PC's half of the boot loader's exchanges, written from the protocol so
// that the board is checked against the protocol and not against itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/virtual-board/PcPort.h"

namespace command {
constexpr std::uint8_t WriteFlashPage = 0x22;
constexpr std::uint8_t WriteFlashMasked = 0x23;
constexpr std::uint8_t WriteEepromBlock = 0x24;
constexpr std::uint8_t WriteEepromMasked = 0x25;
constexpr std::uint8_t EraseFlashPage = 0x26;
constexpr std::uint8_t SetSwitchPort = 0x28;
constexpr std::uint8_t StartApplication = 0x29;
}  // namespace command

namespace reply {
constexpr std::uint8_t Ready = 0x40;
constexpr std::uint8_t AddressError = 0x41;
constexpr std::uint8_t ChunkOk = 0x42;
constexpr std::uint8_t ResultOk = 0x80;
constexpr std::uint8_t ResultAddressError = 0x81;
constexpr std::uint8_t ResultVerifyError = 0x82;
constexpr std::uint8_t ResultChecksumError = 0x83;
}  // namespace reply

// Command byte and 24-bit byte address, most significant byte first.
std::vector<std::uint8_t> Header(std::uint8_t command, std::uint32_t address);

// Sends "*BTLD" and returns the 10-byte answer (fewer bytes if they do not come).
std::string Identify(PcPort& pc);

// A write as the PC runs it: header; after a masked header the ready reply;
// the payload in pieces of `piece` bytes, each acknowledged before the next;
// the checksum (by default the sum of the data bytes, which are every byte of
// a plain payload and every even one of masked cells); the result. Stops at
// the first reply that is not the expected go-ahead. Returns every reply byte.
std::vector<std::uint8_t> Write(PcPort& pc, std::uint8_t command, std::uint32_t address,
                                const std::vector<std::uint8_t>& payload, std::size_t piece,
                                std::optional<std::uint8_t> checksum = std::nullopt);

// Sends the erase header and returns the result byte (empty if none came).
std::vector<std::uint8_t> Erase(PcPort& pc, std::uint32_t address);

// `count` bytes counting up from `first`, wrapping at 256.
std::vector<std::uint8_t> Pattern(std::size_t count, std::uint8_t first);
