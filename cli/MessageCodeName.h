/*
 * Maps a MessageCode to a string literal through one switch; the pointer is never null and stays
 * valid for the whole program. JsonOutput::Message puts the name between quotes without escaping
 * it, so a name may hold no quote, backslash or control character.
 */
#pragma once

#include "platform/MessageSink.h"

// The names the command line's message event gives to what a message
// reports: stable English identifiers for scripts (listed in the README).
inline const char* MessageCodeName(MessageCode code) {
    switch (code) {
    case MessageCode::Done: return "done";
    case MessageCode::DoneStarted: return "done-started";
    case MessageCode::Interrupted: return "interrupted";
    case MessageCode::Timeout: return "timeout";
    case MessageCode::NoBootLoader: return "no-boot-loader";
    case MessageCode::UnexpectedReply: return "unexpected-reply";
    case MessageCode::SendFailed: return "send-failed";
    case MessageCode::InvalidData: return "invalid-data";
    case MessageCode::ChecksumError: return "checksum-error";
    case MessageCode::AddressError: return "address-error";
    case MessageCode::VerifyError: return "verify-error";
    case MessageCode::LinkError: return "link-error";
    case MessageCode::LineLost: return "line-lost";
    case MessageCode::OpenFailed: return "open-failed";
    case MessageCode::UnsupportedDevice: return "unsupported-device";
    case MessageCode::FileUnreadable: return "file-unreadable";
    case MessageCode::FileFormat: return "file-format";
    case MessageCode::FileChecksum: return "file-checksum";
    case MessageCode::FileTooLarge: return "file-too-large";
    case MessageCode::FileChanged: return "file-changed";
    case MessageCode::RangeExceeded: return "range-exceeded";
    case MessageCode::DuplicateBoard: return "duplicate-board";
    case MessageCode::SwitchPortSet: return "switch-port-set";
    case MessageCode::SwitchPortFailed: break;
    }
    // Reached by the break of SwitchPortFailed, and also by a value that matches no case. With no
    // default label, a compiler that checks enum switches can point out a code added without a
    // name.
    return "switch-port-failed";
}
