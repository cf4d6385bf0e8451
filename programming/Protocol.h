// Every byte that crosses the link to the boot loader. The PC is the master:
// it sends a command and waits for a reply byte after each piece that the
// boot loader acknowledges. 19200 baud 8N1, no flow control.
#pragma once

#include <cstdint>

// Commands. Those with an address carry a 24-bit byte address after the
// command byte, most significant byte first.
constexpr uint8_t CMD_IDENTIFY[] = {'*', 'B', 'T', 'L', 'D'};  // answered by a 10-byte identity
constexpr uint8_t CMD_WRITE_FLASH_PAGE = 0x22;     // + page bytes in 32-byte pieces + checksum
constexpr uint8_t CMD_WRITE_FLASH_MASKED = 0x23;   // + (data, flag) cells in 64-byte pieces + checksum
constexpr uint8_t CMD_WRITE_EEPROM_BLOCK = 0x24;   // + 16 bytes in one piece + checksum
constexpr uint8_t CMD_WRITE_EEPROM_MASKED = 0x25;  // + 16 cells (32 bytes) in one piece + checksum
constexpr uint8_t CMD_ERASE_FLASH_PAGE = 0x26;     // header only
constexpr uint8_t CMD_SET_SWITCH_PORT = 0x28;      // + one byte: the port index
constexpr uint8_t CMD_START_APPLICATION = 0x29;    // + 0x00 0x00 0x00; no reply

// Replies within a write.
constexpr uint8_t REPLY_READY = 0x40;          // ready for the cells of a masked write
constexpr uint8_t REPLY_ADDRESS_ERROR = 0x41;  // masked write outside the device
constexpr uint8_t REPLY_CHUNK_OK = 0x42;       // a data piece was received

// Results after a checksum byte or an erase.
constexpr uint8_t RESULT_OK = 0x80;
constexpr uint8_t RESULT_ADDRESS_ERROR = 0x81;
constexpr uint8_t RESULT_VERIFY_ERROR = 0x82;
constexpr uint8_t RESULT_CHECKSUM_ERROR = 0x83;

constexpr int IDENTITY_LENGTH = 10;      // "BL008810\r\n"
constexpr int IDENTITY_COMPARED = 7;     // byte 7 carries the switch-port setting
constexpr int FLASH_PLAIN_PIECE = 32;    // page bytes per acknowledged piece
constexpr int FLASH_MASKED_PIECE = 64;   // the cells of 32 page bytes
constexpr int EEPROM_BLOCK = 16;
constexpr int32_t REPLY_TIMEOUT_TICKS = 30;  // 3 s in 100 ms ticks

// The header of a command with an address: the command byte, then the 24-bit
// byte address, most significant byte first.
struct CommandHeader {
    uint8_t bytes[4];
};
inline CommandHeader MakeHeader(uint8_t command, uint32_t address) {
    return {{command, static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
             static_cast<uint8_t>(address)}};
}
