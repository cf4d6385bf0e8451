// Step codes and texts of one kind of write (Flash page or EEPROM block):
// what each failing step reports.
#pragma once

#include "programming/QuellmarkCore.h"

struct CQuellmarkCore::WriteCodes {
    unsigned headerSend;       // header could not be sent
    unsigned headerWait;       // waiting for REPLY_READY (masked writes)
    const char* headerAddressError;
    unsigned pieceSend;
    unsigned pieceWait;        // also the code of an unexpected acknowledgement
    unsigned checksumSend;
    unsigned resultWait;
    unsigned resultOther;      // an unexpected result byte
    const char* resultChecksumError;
    const char* resultAddressError;
    const char* resultVerifyError;
};
