// The exchanges that Flash and EEPROM writes and the switch-port setting
// share. Every reply is awaited before the next piece goes out: the boot
// loader has no flow control and a small receive buffer.
#include "programming/Exchange.h"

#include <cstdio>

#include "programming/Protocol.h"

void CQuellmarkCore::ShowCommError(unsigned code) {
    char text[64];
    std::snprintf(text, sizeof text, "通信エラー(%X)", code);
    ShowMessage(text, MessageIcon::Warning, {MessageCode::SendFailed, static_cast<int>(code)});
}

// The reply byte follows the step code in hex: 0x3F in answer to a Flash piece (step 2) shows as
// (2-3F). The message code's number carries the step alone.
void CQuellmarkCore::ShowCommError(unsigned code, int byte) {
    char text[64];
    std::snprintf(text, sizeof text, "通信エラー(%X-%02X)", code, static_cast<unsigned>(byte));
    ShowMessage(text, MessageIcon::Warning, {MessageCode::UnexpectedReply, static_cast<int>(code)});
}

void CQuellmarkCore::ShowStepError(const char* name, MessageCode kind, unsigned code) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%X)", name, code);
    ShowMessage(text, MessageIcon::Warning, {kind, static_cast<int>(code)});
}

// Reports a failed write itself under sendCode, so callers only pass the 0 on and show no second
// message.
int CQuellmarkCore::Send(const uint8_t* bytes, uint32_t count, unsigned sendCode) {
    uint32_t written = 0;
    if (m_link.Write(bytes, count, &written)) return 1;
    ShowCommError(sendCode);
    return 0;
}

// Bytes left from an earlier exchange are dropped first; otherwise one of them could be taken for
// the answer to this command.
int CQuellmarkCore::SendCommand(const uint8_t* bytes, uint32_t count, unsigned sendCode) {
    m_link.DiscardReceived();
    return Send(bytes, count, sendCode);
}

// Runs one write in fixed order: header, go-ahead for masked writes, payload in acknowledged
// pieces, checksum, result. The first step that fails ends the exchange with 0 and the rest stays
// unsent.
int CQuellmarkCore::WriteUnit(const WriteCodes& codes, uint8_t command, uint32_t address, bool masked, const uint8_t* payload, uint32_t payloadLength,
                              uint32_t pieceLength, uint8_t checksum) {
    const CommandHeader header = MakeHeader(command, address);
    if (!SendCommand(header.bytes, sizeof header.bytes, codes.headerSend)) return 0;

    // A plain write has no reply check between header and first piece, so an address error can be
    // told only from its result byte.
    if (masked) {
        const int reply = WaitReplyByte(codes.headerWait);
        if (reply == REPLY_ADDRESS_ERROR) {
            ShowStepError("アドレス範囲エラー", MessageCode::AddressError, codes.headerAddressError);
            return 0;
        }
        if (reply != REPLY_READY) {
            ShowCommError(codes.headerWait, reply);
            return 0;
        }
    }

    // Each round sends a full pieceLength, so payloadLength must be a multiple of it, and it must
    // not be 0. An EEPROM block passes the same value for both and goes out in one round.
    for (uint32_t k = 0; k < payloadLength; k += pieceLength) {
        if (!Send(payload + k, pieceLength, codes.pieceSend)) return 0;
        const int reply = WaitReplyByte(codes.pieceWait);
        if (reply != REPLY_CHUNK_OK) {
            ShowCommError(codes.pieceWait, reply);
            return 0;
        }
    }

    if (!Send(&checksum, 1, codes.checksumSend)) return 0;
    // The three named errors share one step code (1 for Flash, 2 for EEPROM) and differ in text
    // and MessageCode.
    switch (const int result = WaitReplyByte(codes.resultWait)) {
    case RESULT_OK: return 1;
    case RESULT_CHECKSUM_ERROR: ShowStepError("チェックサムエラー", MessageCode::ChecksumError, codes.resultError); return 0;
    case RESULT_ADDRESS_ERROR: ShowStepError("アドレス範囲エラー", MessageCode::AddressError, codes.resultError); return 0;
    case RESULT_VERIFY_ERROR: ShowStepError("ベリファイエラー", MessageCode::VerifyError, codes.resultError); return 0;
    default: ShowCommError(codes.resultOther, result); return 0;
    }
}
