// Why a command failed where no message box told it (the window shows none
// for these): the result event's "reason", a stable English name for scripts
// (listed in the README), and the words a person reads after the file's name.
#pragma once

#include "image/ReadImageFile.h"

enum class ResultReason {
    None,
    UnknownFormat,  // the first line fits no format (an empty file too)
    NoEndRecord,    // an Intel HEX or S-record file ends without its end record
    NoData,         // the file gives no data: a run has nothing to write
    FileChanged,    // the run's reading failed, yet the file reads now
    Interrupted,    // info stopped on a stop signal
    OutOfMemory,    // the memory for the image or the output could not be had
};

inline const char* ResultReasonName(ResultReason reason) {
    switch (reason) {
    case ResultReason::UnknownFormat: return "unknown-format";
    case ResultReason::NoEndRecord: return "no-end-record";
    case ResultReason::NoData: return "no-data";
    case ResultReason::FileChanged: return "file-changed";
    case ResultReason::Interrupted: return "interrupted";
    case ResultReason::OutOfMemory: return "out-of-memory";
    case ResultReason::None: break;
    }
    return "";
}

inline const char* ResultReasonText(ResultReason reason) {
    switch (reason) {
    case ResultReason::UnknownFormat:
        return "not Intel HEX, S-record or address:data text (its first line fits none of them)";
    case ResultReason::NoEndRecord: return "the file ends without its end record";
    case ResultReason::NoData: return "no data to program; nothing was written";
    case ResultReason::FileChanged: return "the file changed while it was read; nothing was written";
    case ResultReason::Interrupted: return "interrupted";
    case ResultReason::OutOfMemory: return "not enough memory";
    case ResultReason::None: break;
    }
    return "";
}

// Why a reader that ran, or none, gave 0 without a message: the readers
// report every other failure themselves.
inline ResultReason UnreadReason(ImageFormat format) {
    return format == ImageFormat::None ? ResultReason::UnknownFormat : ResultReason::NoEndRecord;
}
