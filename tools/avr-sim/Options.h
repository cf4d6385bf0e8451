// The command line of avr-sim.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace avrsim {

// A port pin held at a level from reset on, as a jumper or a switch would.
struct PinHold {
    char port;  // 'A' to 'L'
    int bit;    // 0 to 7
    bool high;
};

struct Options {
    std::string mcu;
    std::vector<std::string> hexFiles;
    std::string flashIn;
    std::string eepromIn;
    std::string flashDump;
    std::string eepromDump;
    std::string link;
    std::vector<PinHold> pins;
    bool lineRate = false;
    bool help = false;
};

// Throws std::invalid_argument, with the reason, for anything it cannot take.
Options ParseOptions(int argc, const char* const argv[]);

std::string HelpText();

}  // namespace avrsim
