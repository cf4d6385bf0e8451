// The texts that the firmware-file readers show, each in a plain OK box
// with the warning icon.
#pragma once

inline constexpr const char* kMessageCannotOpen = "ファイルを開くことができません。";
inline constexpr const char* kMessageBadFormat = "データフォーマットが不正です。";
inline constexpr const char* kMessageChecksum = "チェックサムエラー";
// The two record formats word their cell-limit message differently. The
// Intel HEX wording is also what a run shows for an image that no board and
// no 24-bit wire address can take.
inline constexpr const char* kMessageFileExceedsDevice = "ファイルデータがデバイスのサイズを越えています。";
inline constexpr const char* kMessageSRecordExceedsDevice = "データがデバイスのサイズを越えています。";
