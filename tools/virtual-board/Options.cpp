/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once and passes each value to a handler looked up by option name; the handlers store
 * it directly or send it through the number, fault and escape parsers first. Faults are registered
 * in the ReplyFaults inside Options, so repeated fault options build up there. Bad input anywhere
 * surfaces as UsageError, and the walk stops at the first one.
 */
#include "tools/virtual-board/Options.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <map>

namespace {

// Takes decimal or 0x-prefixed hex and accepts the text only if all of it is a number no greater
// than max. The prefix is cut off by hand because from_chars does not accept one in base 16. A
// bare "0x" is too short to count as a prefix, so it is read as decimal, stops at the x and is
// refused.
std::uint64_t ParseNumber(std::string_view text, std::uint64_t max, std::string_view option) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops quietly at the first character that does not fit, so "12ab" would pass as
    // 12 without the check of end. A value too large for 64 bits shows up in error, and a minus
    // sign is refused because the type is unsigned.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > max) {
        throw UsageError(std::string(option) + ": not a number from 0 to " + std::to_string(max) + ": " +
                         std::string(text));
    }
    return value;
}

// For byte numbers: ReplyFaults raises its count before it compares, so the first byte sent is
// number 1 and no byte ever has number 0.
std::uint64_t ParsePositive(std::string_view text, std::string_view option) {
    std::uint64_t value = ParseNumber(text, UINT64_MAX, option);
    if (value == 0) throw UsageError(std::string(option) + ": counting starts at 1");
    return value;
}

// Byte addresses travel as 24 bits.
constexpr std::uint64_t kMaxAddress = 0xFFFFFF;

// Splits N:XX at the first colon. "5:1F" replaces byte 5 with 0x1F, which is 31.
void ParseWrongByte(std::string_view text, ReplyFaults& faults) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos) throw UsageError("--wrong-byte: expected N:XX, got " + std::string(text));
    std::uint64_t number = ParsePositive(text.substr(0, colon), "--wrong-byte");
    // The value is hex without a prefix, so one is added to make ParseNumber read base 16. "5:"
    // becomes "0x" and "5:0x1F" becomes "0x0x1F"; both are refused.
    std::string value = "0x" + std::string(text.substr(colon + 1));
    faults.Replace(number, static_cast<std::uint8_t>(ParseNumber(value, 0xFF, "--wrong-byte")));
}

// Only the first colon separates, so the noise text may contain colons itself. Its escapes are
// decoded here, before it is stored.
void ParseNoise(std::string_view text, ReplyFaults& faults) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos) throw UsageError("--noise-after: expected N:TEXT, got " + std::string(text));
    faults.AddNoise(ParsePositive(text.substr(0, colon), "--noise-after"), DecodeEscapes(text.substr(colon + 1)));
}

// Gives 0 to 15, or -1 for anything that is not a hex digit, which is how DecodeEscapes finds the
// end of a \x escape. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

std::string DecodeEscapes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps from the backslash to the character it escapes; a lone backslash at the end has
        // none.
        if (++i == text.size()) throw UsageError("escape at the end of: " + std::string(text));
        switch (text[i]) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case 'x': {
                int value = 0;
                int digits = 0;
                // Looks one character ahead and consumes it only if it is a hex digit, so i ends
                // on the last digit and the outer loop moves past it. Two digits at most keep the
                // value within a byte: \x414 gives 0x41 followed by a plain '4'.
                while (digits < 2 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
                    value = value * 16 + HexDigit(text[++i]);
                    ++digits;
                }
                if (digits == 0) throw UsageError("\\x without hex digits in: " + std::string(text));
                out += static_cast<char>(value);
                break;
            }
            default: throw UsageError("unknown escape \\" + std::string(1, text[i]) + " in: " + std::string(text));
        }
    }
    return out;
}

// Options that take a value accept both "--name=value" and "--name value". When a single-valued
// option such as --link is repeated, the last one wins.
Options ParseOptions(int argc, const char* const argv[]) {
    Options options;
    using Handler = std::function<void(std::string_view)>;
    // The handlers capture options by reference and run only inside this call, so they must not
    // outlive it.
    const std::map<std::string_view, Handler> withValue{
        {"--chip",
         [&](std::string_view v) {
             options.chip = FindChip(v);
             if (!options.chip) throw UsageError("--chip: expected " + std::string(ChipNames()) + ", got " + std::string(v));
         }},
        {"--link", [&](std::string_view v) { options.link = v; }},
        {"--flash-in", [&](std::string_view v) { options.flashIn = v; }},
        {"--eeprom-in", [&](std::string_view v) { options.eepromIn = v; }},
        {"--flash-dump", [&](std::string_view v) { options.flashDump = v; }},
        {"--eeprom-dump", [&](std::string_view v) { options.eepromDump = v; }},
        {"--transcript", [&](std::string_view v) { options.transcript = v; }},
        {"--switch-port",
         [&](std::string_view v) { options.loader.switchPort = static_cast<unsigned>(ParseNumber(v, 15, "--switch-port")); }},
        {"--app-greeting", [&](std::string_view v) { options.loader.appGreeting = DecodeEscapes(v); }},
        {"--identity", [&](std::string_view v) { options.loader.identity = DecodeEscapes(v); }},
        {"--silent-at", [&](std::string_view v) { options.replyFaults.SilenceFrom(ParsePositive(v, "--silent-at")); }},
        {"--wrong-byte", [&](std::string_view v) { ParseWrongByte(v, options.replyFaults); }},
        {"--noise-after", [&](std::string_view v) { ParseNoise(v, options.replyFaults); }},
        {"--verify-error-page",
         [&](std::string_view v) {
             options.loader.verifyErrorPages.insert(
                 static_cast<std::uint32_t>(ParseNumber(v, kMaxAddress, "--verify-error-page")));
         }},
        {"--verify-error-block",
         [&](std::string_view v) {
             options.loader.verifyErrorBlocks.insert(
                 static_cast<std::uint32_t>(ParseNumber(v, kMaxAddress, "--verify-error-block")));
         }},
        {"--close-after", [&](std::string_view v) { options.closeAfter = ParseNumber(v, UINT64_MAX, "--close-after"); }},
    };

    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after --help, so a bad option elsewhere on the line is still an
            // error.
            options.help = true;
            continue;
        }
        // Matched whole, because it takes no value: "--line-rate=1" falls through to the lookup
        // and is refused as unknown.
        if (argument == "--line-rate") {
            options.lineRate = true;
            continue;
        }
        // Without '=', find returns npos and substr yields the whole argument. Only the first '='
        // splits: "--link=a=b" gives the name "--link" and the value "a=b".
        std::string_view name = argument.substr(0, argument.find('='));
        auto handler = withValue.find(name);
        if (handler == withValue.end()) throw UsageError("unknown option " + std::string(argument));
        // A name shorter than the argument means an '=' was present; the + 1 skips it. "--link="
        // therefore passes an empty value instead of taking the next argument.
        if (name.size() < argument.size()) {
            handler->second(argument.substr(name.size() + 1));
        } else if (i + 1 < argc) {
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with dashes, and the loop then skips it.
            handler->second(argv[++i]);
        } else {
            throw UsageError(std::string(name) + " needs a value");
        }
    }
    if (!options.help && !options.chip) throw UsageError("--chip is required");
    return options;
}

// A raw string, so escapes such as \r appear to the user as typed. The chip names are spelled out
// here as well as in ChipNames, and both must change together.
std::string HelpText() {
    return R"(Usage: virtual-board --chip mega88|mega168|mega328|mega128 [options]

Plays an AVR board with its serial boot loader on a pseudo-terminal. The first
line on standard output is the path of the pty for the PC to open. The board
runs until SIGTERM or SIGINT (or --close-after), then writes its dumps and
exits with 0. Errors in the options exit with 2, other failures with 1.

Line and files:
  --link PATH              also make PATH a symbolic link to the pty (removed at exit)
  --flash-in FILE          load Flash from a binary file (from address 0; the rest stays 0xFF)
  --eeprom-in FILE         load EEPROM likewise
  --flash-dump FILE        binary dump of the whole Flash: at start, after every command
  --eeprom-dump FILE         that changes the memory, and at exit (written whole, by rename)
  --transcript FILE        every byte in both directions, a line per direction:
                             "PC 22 00 00 00", "BL 42", events as "-- text"
  --line-rate              deliver bytes as a 19200 baud 8N1 line does: 520.8 us a byte
                             each way; a page write or erase, or an EEPROM block, takes
                             4.5 ms before its result byte

Boot loader:
  --switch-port N          switch-port index at start (0-15); byte 7 of the identity is '0'+N
  --app-greeting TEXT      what the application sends after the start command; the board
                             then is back in the boot loader (escapes as for --identity)

  A write to a refused address writes nothing: a masked write answers 0x41 after its
  header; a plain write takes its data and checksum and answers 0x81, whatever the
  checksum. Masked cells with a flag other than 0x00 keep their byte.

Faults (may be combined):
  --silent-at N            the N-th byte the board sends (counted from 1 over its whole
                             life, greetings included) and all after it are not sent
  --wrong-byte N:XX        the N-th byte the board sends is hex XX instead (repeatable)
  --noise-after N:TEXT     right after the N-th byte the board sends, also TEXT, which
                             answers nothing and is not counted (escapes as for --identity;
                             repeatable)
  --identity TEXT          answer "*BTLD" with TEXT instead of the chip's identity; escapes
                             \r \n \t \\ \xNN; e.g. "BL00881\r\n" (9 bytes) or "XX123456\r\n"
                             (the reply to the switch-port command keeps the chip's identity)
  --verify-error-page ADDR   a write of the Flash page at byte address ADDR answers 0x82
                             and leaves the page as it was (repeatable)
  --verify-error-block ADDR  the same for the EEPROM block at ADDR (repeatable)
  --close-after N          after N complete commands (identification, write, erase, start,
                             switch port; ignored bytes do not count), once the PC has read
                             the replies (or 3 s have passed), close the line, remove the
                             link and exit: the PC's next read or write fails

Numbers are decimal or 0x-prefixed hex.
)";
}
