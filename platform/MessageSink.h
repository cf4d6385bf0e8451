// What a message to the user is (its icon and its kind for programs) and the
// sink that shows it: the window with wx, tests by recording, the command line
// by printing.
#pragma once

#include <string>

enum class MessageIcon {
    Warning,      // plain OK box: file, protocol and programming errors
    Error,        // the link's driver and send errors
    Information,  // end messages
};

// What a message reports, for programs that read the command line: the texts
// are for people and may be reworded, the kind is not. Decided where the
// message is made; the window shows the text only.
enum class MessageCode {
    Done,               // a run ended with its end message
    DoneStarted,        // ... and the board was told to start the program
    Interrupted,        // a run stopped on request between pages or blocks
    Timeout,            // the boot loader did not answer within the wait
    NoBootLoader,       // nothing answered the identification
    UnexpectedReply,    // the boot loader answered with a byte the step does not expect
    SendFailed,         // a piece could not be handed to the line
    InvalidData,        // the reply could not be taken from the link
    ChecksumError,      // the boot loader found the block's checksum wrong
    AddressError,       // the boot loader refused the address
    VerifyError,        // the boot loader read back other bytes than it wrote
    LinkError,          // a driver or system call of the link failed
    LineLost,           // the line went away during a run (unplugged)
    OpenFailed,         // the port or board could not be opened
    UnsupportedDevice,  // the answer named no supported board
    FileUnreadable,     // the firmware file could not be opened or read
    FileFormat,         // a record of the file is malformed
    FileChecksum,       // a record's checksum is wrong
    FileTooLarge,       // the file's data lie beyond what any run can hold
    FileChanged,        // the file changed between the two readings of a run
    RangeExceeded,      // the file's data lie beyond the chosen board's memory
    DuplicateBoard,     // the same board was found more than once
    SwitchPortSet,      // the board confirmed the switch-port setting
    SwitchPortFailed,   // the board holds another setting than the one sent
};

// A message's kind and, where the text shows one, the step code (the number
// in its brackets; the texts show it in hexadecimal).
struct MessageId {
    static constexpr int kNoStep = -1;
    MessageCode code;
    int step = kNoStep;
};

// Every report to the user is one modal OK box whose caption is the
// application title. Texts are UTF-8.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) = 0;
};
