// Step codes of one kind of write (Flash page or EEPROM block): what each
// failing step reports.
#pragma once

#include "programming/QuellmarkCore.h"

struct CQuellmarkCore::WriteCodes {
    unsigned headerSend;       // header could not be sent
    unsigned headerWait;       // waiting for REPLY_READY (masked writes)
    unsigned headerAddressError;  // the boot loader refused the header's address
    unsigned pieceSend;
    unsigned pieceWait;        // also the code of an unexpected acknowledgement
    unsigned checksumSend;
    unsigned resultWait;
    unsigned resultOther;      // an unexpected result byte
    unsigned resultError;      // the step of the result's checksum, address and verify errors
};
