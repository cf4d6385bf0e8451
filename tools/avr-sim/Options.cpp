/*
 * Turns argv into an Options in one pass, then checks that the result names a chip and something
 * to run. Words that stand alone are dealt with first; whatever else comes is taken as a name with
 * its value in the next word. Values are stored as text, unchecked, except pins, which ParsePin
 * takes apart on the spot.
 */
#include "tools/avr-sim/Options.h"

#include <stdexcept>
#include <string_view>

namespace avrsim {

namespace {

// The size test comes first and guards the index reads after it. PB5 becomes port 'B', bit 5;
// lower-case letters are refused, and `option` serves only to name the option in the message.
PinHold ParsePin(std::string_view text, bool high, std::string_view option) {
    bool valid = text.size() == 3 && text[0] == 'P' && text[1] >= 'A' && text[1] <= 'L' && text[2] >= '0' &&
                 text[2] <= '7';
    if (!valid) throw std::invalid_argument(std::string(option) + ": expected a pin such as PB5, got " + std::string(text));
    return {text[1], text[2] - '0', high};
}

}  // namespace

Options ParseOptions(int argc, const char* const argv[]) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--line-rate") {
            options.lineRate = true;
            continue;
        }
        // The last word has no value after it, and its name has not been compared with the value
        // options yet, so the message covers both cases.
        if (i + 1 == argc) throw std::invalid_argument("unknown option or missing value: " + std::string(name));
        // The next word is taken whatever it looks like: in `--mcu --hex a.hex`, --hex becomes the
        // MCU name and a.hex is then refused as an option.
        std::string_view value = argv[++i];
        if (name == "--mcu") {
            options.mcu = value;
        } else if (name == "--hex") {
            options.hexFiles.emplace_back(value);
        } else if (name == "--flash-in") {
            options.flashIn = value;
        } else if (name == "--eeprom-in") {
            options.eepromIn = value;
        } else if (name == "--flash-dump") {
            options.flashDump = value;
        } else if (name == "--eeprom-dump") {
            options.eepromDump = value;
        } else if (name == "--link") {
            options.link = value;
        } else if (name == "--pin-low" || name == "--pin-high") {
            options.pins.push_back(ParsePin(value, name == "--pin-high", name));
        } else {
            throw std::invalid_argument("unknown option " + std::string(name));
        }
    }
    // Help comes before the required options, so that `--help` alone is accepted; a bad option
    // anywhere on the line has thrown by now, help or not.
    if (options.help) return options;
    if (options.mcu.empty()) throw std::invalid_argument("--mcu is required");
    if (options.hexFiles.empty() && options.flashIn.empty()) throw std::invalid_argument("nothing to run: give --hex or --flash-in");
    return options;
}

// The raw string keeps its line breaks and indents as they stand, and nothing ties it to
// ParseOptions: an option added there needs its line here by hand.
std::string HelpText() {
    return R"(Usage: avr-sim --mcu MCU --hex FILE [options]

Runs an AVR with its boot loader in simavr, at 16 MHz from the first byte of
the boot section, with UART0 on a pseudo-terminal. The first line on standard
output is the path of the pty. The chip runs until SIGTERM or SIGINT, then the
dumps are written and avr-sim exits with 0, or with 3 when bytes from the PC
were lost on the line (at line rate only). Errors in the options exit with 2,
other failures (a file that cannot be read, a crashed CPU) with 1. The chip
runs 10 ms before the pty is named, as a board is on before the PC opens it.

  --mcu MCU              atmega88, atmega168, atmega328p or atmega128
  --hex FILE             Intel HEX file to load into Flash (repeatable; later files
                           overwrite earlier ones where they overlap)
  --flash-in FILE        binary Flash image from address 0, loaded before the HEX files
  --eeprom-in FILE       binary EEPROM image from address 0 (the rest stays 0xFF)
  --flash-dump FILE      binary dump of the whole Flash, written at exit
  --eeprom-dump FILE     binary dump of the whole EEPROM, written at exit
  --link PATH            also make PATH a symbolic link to the pty (removed at exit)
  --pin-low PIN          hold a port pin such as PB5 low from reset on (repeatable)
  --pin-high PIN         hold a port pin high
  --line-rate            a 19200 baud line and a chip in real time: one byte a 10-bit
                           frame into the UART, bytes that find its receive buffer full
                           are lost, and the CPU runs no faster than the wall clock

Without --line-rate the CPU runs flat out, the bytes from the PC wait in the bridge
until the UART has room for them, and the UART still takes a frame time a byte.
)";
}

}  // namespace avrsim
