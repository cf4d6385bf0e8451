/*
 * Plays the board's half of the protocol as a state machine fed one PC byte at a time. A command
 * byte selects the phase that follows, and each phase counts its bytes until it can answer or pass
 * on to the next, ending back at Command. Answers carry masks, so Answers can compare them with
 * fuzzed replies while ignoring the bits the PC ignores. RowOfIdentity picks the board whose page
 * size the model should use.
 */
#include "tests/fuzz/ReplyModel.h"

#include <cstring>

#include "programming/DeviceTable.h"
#include "programming/Protocol.h"

namespace {

// Commands that are followed by three bytes before any data; Take counts those in the Address
// phase.
bool TakesAddress(uint8_t command) {
    return command == CMD_WRITE_FLASH_PAGE || command == CMD_WRITE_FLASH_MASKED || command == CMD_WRITE_EEPROM_BLOCK ||
           command == CMD_WRITE_EEPROM_MASKED || command == CMD_ERASE_FLASH_PAGE || command == CMD_START_APPLICATION;
}

}  // namespace

ReplyModel::ReplyModel(int row) : row_(row) {}

// A negative settingMask gives the plain identity, of which the first IDENTITY_COMPARED bytes
// count in full. Otherwise only the byte just after those counts, under settingMask.
void ReplyModel::AnswerIdentity(std::vector<ExpectedByte>& answer, int settingMask, uint8_t setting) const {
    const char* identity = DeviceTable[row_].idReply;
    for (int i = 0; i < IDENTITY_LENGTH; ++i) {
        uint8_t mask = i < IDENTITY_COMPARED ? 0xFF : 0x00;
        uint8_t value = static_cast<uint8_t>(identity[i]);
        if (settingMask >= 0) {
            // The reply to the switch-port command: only the setting counts.
            mask = i == IDENTITY_COMPARED ? static_cast<uint8_t>(settingMask) : 0x00;
            // The low four bits of '0' are zero, so they hold the setting itself: 5 gives 0x35 and
            // 12 gives 0x3C.
            if (i == IDENTITY_COMPARED) value = static_cast<uint8_t>('0' + setting);
        }
        answer.push_back({value, mask});
    }
}

void ReplyModel::Take(uint8_t byte, std::vector<ExpectedByte>& answer) {
    const size_t page = 2 * static_cast<size_t>(DeviceTable[row_].pageWords);
    switch (phase_) {
    // Nothing leaves this phase, so one wrong byte stays visible to Confused() at the end of the
    // run.
    case Phase::Confused: return;
    case Phase::Command:
        command_ = byte;
        taken_ = 0;
        if (byte == CMD_IDENTIFY[0]) {
            phase_ = Phase::Identify;
            // The first identify byte has just been matched, so comparison goes on at index 1.
            taken_ = 1;
        } else if (byte == CMD_SET_SWITCH_PORT) {
            phase_ = Phase::SwitchPort;
        } else if (TakesAddress(byte)) {
            phase_ = Phase::Address;
        } else {
            phase_ = Phase::Confused;
        }
        return;
    case Phase::Identify:
        if (byte != CMD_IDENTIFY[taken_]) {
            phase_ = Phase::Confused;
            return;
        }
        if (++taken_ == sizeof CMD_IDENTIFY) {
            AnswerIdentity(answer, -1, 0);
            phase_ = Phase::Command;
        }
        return;
    case Phase::SwitchPort:
        AnswerIdentity(answer, 0x0F, static_cast<uint8_t>(byte & 0x0F));
        phase_ = Phase::Command;
        return;
    case Phase::Address:
        if (++taken_ < 3) return;
        taken_ = 0;
        phase_ = Phase::Data;
        switch (command_) {
        case CMD_ERASE_FLASH_PAGE:
            answer.push_back({RESULT_OK, 0xFF});
            phase_ = Phase::Command;
            return;
        // This command gets no answer, so the model is between commands at once.
        case CMD_START_APPLICATION: phase_ = Phase::Command; return;
        // Plain writes return here without a ready byte; the masked ones break out of the switch
        // to send REPLY_READY first. With 64 page words a plain page takes 128 bytes and a masked
        // one 256.
        case CMD_WRITE_FLASH_PAGE: dataLength_ = page; pieceLength_ = FLASH_PLAIN_PIECE; return;
        case CMD_WRITE_FLASH_MASKED: dataLength_ = 2 * page; pieceLength_ = FLASH_MASKED_PIECE; break;
        case CMD_WRITE_EEPROM_BLOCK: dataLength_ = EEPROM_BLOCK; pieceLength_ = EEPROM_BLOCK; return;
        default: dataLength_ = 2 * EEPROM_BLOCK; pieceLength_ = 2 * EEPROM_BLOCK; break;
        }
        answer.push_back({REPLY_READY, 0xFF});
        return;
    case Phase::Data:
        // The acknowledgement of the last piece goes out before the checksum is taken.
        if (++taken_ % pieceLength_ == 0) answer.push_back({REPLY_CHUNK_OK, 0xFF});
        if (taken_ == dataLength_) phase_ = Phase::Checksum;
        return;
    // The checksum byte is accepted whatever its value.
    case Phase::Checksum:
        answer.push_back({RESULT_OK, 0xFF});
        phase_ = Phase::Command;
        return;
    }
}

int RowOfIdentity(const uint8_t* replies, size_t count) {
    // Fewer bytes would make the comparison below read past the replies.
    if (count < static_cast<size_t>(IDENTITY_COMPARED)) return 0;
    for (int row = 1; row < DEVICE_COUNT; ++row) {
        if (std::memcmp(replies, DeviceTable[row].idReply, IDENTITY_COMPARED) == 0) return row;
    }
    return 0;
}

bool Answers(const std::vector<ExpectedByte>& expected, const uint8_t* replies, size_t count) {
    // Missing replies fail, while surplus ones after the expected bytes are ignored.
    if (expected.size() > count) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        if ((replies[i] & expected[i].mask) != (expected[i].value & expected[i].mask)) return false;
    }
    return true;
}
