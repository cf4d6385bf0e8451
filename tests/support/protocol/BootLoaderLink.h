// The PC's side of the boot loader protocol, byte for byte, written from the
// protocol so that the boards (the virtual board and our firmware on
// avr-sim) are checked against it and not against themselves. Each exchange
// sends a piece and waits for the boot loader's answer before the next, and
// returns every answer byte it received.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/protocol/ByteLine.h"

namespace protocol {

inline constexpr std::uint8_t kWriteFlashPage = 0x22;
inline constexpr std::uint8_t kWriteFlashMasked = 0x23;
inline constexpr std::uint8_t kWriteEepromBlock = 0x24;
inline constexpr std::uint8_t kWriteEepromMasked = 0x25;
inline constexpr std::uint8_t kEraseFlashPage = 0x26;
inline constexpr std::uint8_t kSetSwitchPort = 0x28;
inline constexpr std::uint8_t kStartApplication = 0x29;

// Answers to a header or a piece.
inline constexpr std::uint8_t kReady = 0x40;
inline constexpr std::uint8_t kAddressRefused = 0x41;
inline constexpr std::uint8_t kPieceOk = 0x42;

// Results.
inline constexpr std::uint8_t kOk = 0x80;
inline constexpr std::uint8_t kAddressError = 0x81;
inline constexpr std::uint8_t kVerifyError = 0x82;
inline constexpr std::uint8_t kChecksumError = 0x83;

// A cell of a masked write: the data byte, and whether the memory takes it.
struct Cell {
    std::uint8_t data;
    bool write;
};

// The sum of the bytes, modulo 256.
std::uint8_t Checksum(std::span<const std::uint8_t> data);

// Command byte and 24-bit byte address, most significant byte first.
std::vector<std::uint8_t> Header(std::uint8_t command, std::uint32_t address);

}  // namespace protocol

class BootLoaderLink {
public:
    explicit BootLoaderLink(ByteLine& line) : line_(line) {}

    // "*BTLD" and the identity text (10 bytes, fewer if they do not come).
    std::string Identify();
    std::string SetSwitchPort(std::uint8_t index);

    // A write as the PC runs it: header; after a masked header the ready
    // answer; the payload in pieces of `piece` bytes, each answered before the
    // next; the checksum (by default the sum of the data bytes, which are
    // every byte of a plain payload and every even one of masked cells); the
    // result. Stops at the first answer that is not the expected go-ahead.
    std::vector<std::uint8_t> Write(std::uint8_t command, std::uint32_t address,
                                    std::span<const std::uint8_t> payload, std::size_t piece,
                                    std::optional<std::uint8_t> checksum = std::nullopt);

    // A plain write of a Flash page (32-byte pieces) or an EEPROM block (one
    // piece). `checksumDelta` is added to the right checksum to spoil it.
    std::vector<std::uint8_t> WritePlain(std::uint8_t command, std::uint32_t address,
                                         std::span<const std::uint8_t> data, std::uint8_t checksumDelta = 0);

    // A masked write of cells, 32 to a piece.
    std::vector<std::uint8_t> WriteMasked(std::uint8_t command, std::uint32_t address,
                                          std::span<const protocol::Cell> cells);

    // Sends the erase header and returns the result (empty if none came).
    std::vector<std::uint8_t> Erase(std::uint32_t address);

    void StartApplication();

private:
    ByteLine& line_;
};
