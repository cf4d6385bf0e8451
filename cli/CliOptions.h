// The command line of tavrin-cli: one subcommand, its file and its options.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "programming/EraseMode.h"

enum class CliCommand { Help, Version, Detect, Info, Flash, Eeprom, SwitchPort };

struct CliOptions {
    CliCommand command = CliCommand::Help;
    std::string file;
    std::string port;  // a device-list entry or a serial device path: the first --port
    // Every --port in order (flash and eeprom take several, or kAllPorts).
    std::vector<std::string> ports;
    std::string pin;   // switch-port pin name, as given
    EraseMode erase = ERASE_OVERWRITE;  // for the memory being written
    bool runFromReset = false;
    bool fill = false;
    bool json = false;
};

// --port all: every board that detection finds and every COM entry of [Ports].
inline constexpr const char* kAllPorts = "all";

class CliUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws CliUsageError with the reason
// for anything that is not a whole, valid command line.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

// Whether the arguments ask for JSON output, for reporting a usage error in
// the form the caller reads.
bool AsksForJson(const std::vector<std::string>& args);

std::string CliHelpText();
