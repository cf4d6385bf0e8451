// The PC's side of the boot loader protocol, byte for byte, over a simulated
// chip: each exchange sends a piece and waits for the boot loader's answer
// before the next, and returns every answer byte it received.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/firmware/SimulatedChip.h"

namespace protocol {

inline constexpr std::uint8_t kWriteFlashPage = 0x22;
inline constexpr std::uint8_t kWriteFlashMasked = 0x23;
inline constexpr std::uint8_t kWriteEepromBlock = 0x24;
inline constexpr std::uint8_t kWriteEepromMasked = 0x25;
inline constexpr std::uint8_t kEraseFlashPage = 0x26;
inline constexpr std::uint8_t kSetSwitchPort = 0x28;
inline constexpr std::uint8_t kStartApplication = 0x29;

inline constexpr std::uint8_t kReady = 0x40;
inline constexpr std::uint8_t kAddressRefused = 0x41;
inline constexpr std::uint8_t kPieceOk = 0x42;

inline constexpr std::uint8_t kOk = 0x80;
inline constexpr std::uint8_t kAddressError = 0x81;
inline constexpr std::uint8_t kVerifyError = 0x82;
inline constexpr std::uint8_t kChecksumError = 0x83;

// A cell of a masked write: the data byte, and whether the memory takes it.
struct Cell {
    std::uint8_t data;
    bool write;
};

std::uint8_t Checksum(std::span<const std::uint8_t> data);

}  // namespace protocol

class BootLoaderLink {
public:
    explicit BootLoaderLink(SimulatedChip& chip) : chip_(chip) {}

    // "*BTLD" and the identity text (10 bytes, fewer if they do not come).
    std::string Identify();
    std::string SetSwitchPort(std::uint8_t index);

    // A plain write of a Flash page (32-byte pieces) or an EEPROM block (one
    // piece). `checksumDelta` is added to the right checksum to spoil it.
    std::vector<std::uint8_t> WritePlain(std::uint8_t command, std::uint32_t address,
                                         std::span<const std::uint8_t> data, std::uint8_t checksumDelta = 0);

    // A masked write; stops after the header's answer unless it is kReady.
    std::vector<std::uint8_t> WriteMasked(std::uint8_t command, std::uint32_t address,
                                          std::span<const protocol::Cell> cells);

    std::vector<std::uint8_t> Erase(std::uint32_t address);

    void StartApplication();

private:
    void SendHeader(std::uint8_t command, std::uint32_t address);
    // Sends the piece and appends the one-byte answer to `answers`.
    void Exchange(std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& answers);

    SimulatedChip& chip_;
};
