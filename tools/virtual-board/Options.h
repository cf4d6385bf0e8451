// The command line of the virtual board.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/virtual-board/BootLoader.h"
#include "tools/virtual-board/ChipTable.h"
#include "tools/virtual-board/ReplyFaults.h"

struct Options {
    const Chip* chip = nullptr;
    std::string link;
    std::string flashIn;
    std::string eepromIn;
    std::string flashDump;
    std::string eepromDump;
    std::string transcript;
    BootLoaderSettings loader;
    ReplyFaults replyFaults;
    std::optional<std::uint64_t> closeAfter;  // complete commands before the line closes
    bool lineRate = false;
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError for anything it cannot take.
Options ParseOptions(int argc, const char* const argv[]);

std::string HelpText();

// Turns the escapes \r \n \t \\ and \xNN (one or two hex digits) into their
// bytes. Throws UsageError for any other escape.
std::string DecodeEscapes(std::string_view text);
