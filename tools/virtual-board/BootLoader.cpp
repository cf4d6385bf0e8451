#include "tools/virtual-board/BootLoader.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// The protocol's bytes, written here from the protocol and not taken from the
// tool's programming/Protocol.h on purpose: the board is an independent peer
// of the PC side, so that a wrong byte on either side shows in the tests
// instead of agreeing with itself. (Its memory sizes, which are no part of
// the conversation, come from the tool's device table: see ChipTable.cpp.)
constexpr std::uint8_t CMD_WRITE_FLASH_PAGE = 0x22;
constexpr std::uint8_t CMD_WRITE_FLASH_MASKED = 0x23;
constexpr std::uint8_t CMD_WRITE_EEPROM_BLOCK = 0x24;
constexpr std::uint8_t CMD_WRITE_EEPROM_MASKED = 0x25;
constexpr std::uint8_t CMD_ERASE_FLASH_PAGE = 0x26;
constexpr std::uint8_t CMD_SET_SWITCH_PORT = 0x28;
constexpr std::uint8_t CMD_START_APPLICATION = 0x29;
constexpr std::string_view CMD_IDENTIFY = "*BTLD";

constexpr std::uint8_t REPLY_READY = 0x40;
constexpr std::uint8_t REPLY_ADDRESS_ERROR = 0x41;
constexpr std::uint8_t REPLY_CHUNK_OK = 0x42;
constexpr std::uint8_t RESULT_OK = 0x80;
constexpr std::uint8_t RESULT_ADDRESS_ERROR = 0x81;
constexpr std::uint8_t RESULT_VERIFY_ERROR = 0x82;
constexpr std::uint8_t RESULT_CHECKSUM_ERROR = 0x83;

constexpr std::size_t kEepromBlock = 16;
constexpr std::size_t kIdentitySwitchByte = 7;

// Plain data travels in 32-byte pieces, masked cells (data, flag) in 64-byte
// pieces; the boot loader's receive buffer holds one piece.
constexpr std::size_t kPlainPiece = 32;
constexpr std::size_t kMaskedPiece = 64;
constexpr std::uint8_t kFlagWrite = 0x00;

Step Done(std::vector<std::uint8_t> reply) {
    Step step;
    step.reply = std::move(reply);
    step.commandDone = true;
    return step;
}

std::string Hex(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

}  // namespace

BootLoader::BootLoader(const Chip& chip, BoardMemory& memory, BootLoaderSettings settings)
    : chip_(chip), memory_(memory), settings_(std::move(settings)) {}

Step BootLoader::Take(std::uint8_t byte) {
    switch (phase_) {
        case Phase::Command: return StartCommand(byte);
        case Phase::Identify: return TakeIdentify(byte);
        case Phase::Address:
            address_ = (address_ << 8) | byte;
            return ++addressBytes_ == 3 ? AddressComplete() : Step{};
        case Phase::SwitchPort: return SetSwitchPort(byte);
        case Phase::Data: return TakeData(byte);
        case Phase::Checksum: return FinishWrite(byte);
    }
    return {};
}

Step BootLoader::StartCommand(std::uint8_t byte) {
    command_ = byte;
    switch (byte) {
        case CMD_IDENTIFY[0]:
            phase_ = Phase::Identify;
            identifyMatched_ = 1;
            return {};
        case CMD_WRITE_FLASH_PAGE:
        case CMD_WRITE_FLASH_MASKED:
        case CMD_WRITE_EEPROM_BLOCK:
        case CMD_WRITE_EEPROM_MASKED:
        case CMD_ERASE_FLASH_PAGE:
        case CMD_START_APPLICATION:
            phase_ = Phase::Address;
            address_ = 0;
            addressBytes_ = 0;
            return {};
        case CMD_SET_SWITCH_PORT:
            phase_ = Phase::SwitchPort;
            return {};
        default: {
            Step step;
            step.note = "ignored " + Hex(byte);
            return step;
        }
    }
}

Step BootLoader::TakeIdentify(std::uint8_t byte) {
    if (byte != static_cast<std::uint8_t>(CMD_IDENTIFY[identifyMatched_])) {
        // A broken request is dropped; the byte that broke it may begin a command.
        phase_ = Phase::Command;
        Step step = StartCommand(byte);
        step.note = "incomplete identification request" + (step.note.empty() ? "" : ", " + step.note);
        return step;
    }
    if (++identifyMatched_ < CMD_IDENTIFY.size()) return {};
    phase_ = Phase::Command;
    std::string identity = Identity();
    return Done({identity.begin(), identity.end()});
}

Step BootLoader::AddressComplete() {
    phase_ = Phase::Command;
    if (command_ == CMD_ERASE_FLASH_PAGE) return Erase();
    if (command_ == CMD_START_APPLICATION) return StartApplication();
    payload_.clear();
    if (!Masked()) {
        phase_ = Phase::Data;
        return {};
    }
    if (!AddressValid(CurrentArea())) return Done({REPLY_ADDRESS_ERROR});
    phase_ = Phase::Data;
    Step step;
    step.reply = {REPLY_READY};
    return step;
}

Step BootLoader::TakeData(std::uint8_t byte) {
    payload_.push_back(byte);
    if (payload_.size() == PayloadLength()) phase_ = Phase::Checksum;
    Step step;
    if (payload_.size() % PieceLength() == 0) step.reply = {REPLY_CHUNK_OK};
    return step;
}

Step BootLoader::FinishWrite(std::uint8_t checksum) {
    phase_ = Phase::Command;
    Area area = CurrentArea();
    const bool masked = Masked();
    const std::size_t stride = masked ? 2 : 1;

    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < area.unit; ++i) sum = static_cast<std::uint8_t>(sum + payload_[i * stride]);

    // The address is known before the data, so it is judged first; either error writes nothing.
    if (!AddressValid(area)) return Done({RESULT_ADDRESS_ERROR});
    if (sum != checksum) return Done({RESULT_CHECKSUM_ERROR});

    Step step = Done({RESULT_OK});
    step.afterProgramming = true;
    if (area.verifyErrors.contains(address_)) {
        // The injected fault: the cells did not take the data and keep what they held.
        step.reply = {RESULT_VERIFY_ERROR};
        return step;
    }
    for (std::size_t i = 0; i < area.unit; ++i) {
        if (masked && payload_[2 * i + 1] != kFlagWrite) continue;
        area.bytes[address_ + i] = payload_[i * stride];
    }
    (EepromCommand() ? step.eepromChanged : step.flashChanged) = true;
    return step;
}

Step BootLoader::Erase() {
    Area area = CurrentArea();
    if (!AddressValid(area)) return Done({RESULT_ADDRESS_ERROR});
    std::fill_n(area.bytes.begin() + address_, area.unit, 0xFF);
    Step step = Done({RESULT_OK});
    step.afterProgramming = true;
    step.flashChanged = true;
    return step;
}

Step BootLoader::StartApplication() {
    // The application runs, greets if it was told to, and the board comes back
    // to the boot loader as after a reset with the switch held.
    Step step = Done({settings_.appGreeting.begin(), settings_.appGreeting.end()});
    step.note = "start application " + std::to_string(++applicationStarts_);
    return step;
}

Step BootLoader::SetSwitchPort(std::uint8_t setting) {
    phase_ = Phase::Command;
    settings_.switchPort = setting & 0x0F;
    std::string reply = TableIdentity();
    Step step = Done({reply.begin(), reply.end()});
    step.note = "switch port " + std::to_string(settings_.switchPort);
    return step;
}

std::string BootLoader::Identity() const { return settings_.identity ? *settings_.identity : TableIdentity(); }

std::string BootLoader::TableIdentity() const {
    std::string identity(chip_.identity);
    identity[kIdentitySwitchByte] = static_cast<char>('0' + settings_.switchPort);
    return identity;
}

BootLoader::Area BootLoader::CurrentArea() {
    if (EepromCommand()) return {memory_.eeprom, Unit(), chip_.eepromSize, settings_.verifyErrorBlocks};
    return {memory_.flash, Unit(), std::size_t{chip_.flashLast} + 1, settings_.verifyErrorPages};
}

bool BootLoader::EepromCommand() const {
    return command_ == CMD_WRITE_EEPROM_BLOCK || command_ == CMD_WRITE_EEPROM_MASKED;
}

std::size_t BootLoader::Unit() const { return EepromCommand() ? kEepromBlock : chip_.pageSize; }

bool BootLoader::Masked() const {
    return command_ == CMD_WRITE_FLASH_MASKED || command_ == CMD_WRITE_EEPROM_MASKED;
}

bool BootLoader::AddressValid(const Area& area) const {
    return address_ % area.unit == 0 && address_ + area.unit <= area.limit;
}

std::size_t BootLoader::PayloadLength() const {
    return Unit() * (Masked() ? 2 : 1);
}

std::size_t BootLoader::PieceLength() const {
    return std::min(PayloadLength(), Masked() ? kMaskedPiece : kPlainPiece);
}
