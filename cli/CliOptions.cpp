// Parsed here rather than by a parser library: the reasons, the order in
// which they are found (the first wrong argument wins) and "a value never
// begins with '-'" are the command line's contract, which scripts and the
// tests read. CLI11 would take "--port --run" as a port, report a missing
// value before an unknown option given ahead of it, and say why in its own
// words, which would have to be recognised in its messages and rewritten.
#include "cli/CliOptions.h"

#include <algorithm>
#include <optional>

#include "cli/SwitchPortPin.h"
#include "programming/EraseMode.h"

namespace {

struct EraseChoice {
    const char* name;
    EraseMode value;
};

// The values of the window's erase radio buttons.
const std::vector<EraseChoice> kFlashErase = {{"page", ERASE_PAGE}, {"full", ERASE_FULL}, {"overwrite", ERASE_OVERWRITE}};
// There is no page mode here, so "eeprom --erase page" ends in "eeprom: --erase takes
// full|overwrite, not 'page'".
const std::vector<EraseChoice> kEepromErase = {{"full", ERASE_FULL}, {"overwrite", ERASE_OVERWRITE}};

// What each subcommand takes.
struct CommandForm {
    const char* name;
    CliCommand command;
    bool file;
    bool port;
    bool pin;
    const std::vector<EraseChoice>* erase;  // null: no --erase
    // Copied into the options for every command, also those whose `erase` is null.
    EraseMode defaultErase;
    bool run;
    bool fill;
};

const CommandForm kForms[] = {
    {"detect", CliCommand::Detect, false, false, false, nullptr, ERASE_OVERWRITE, false, false},
    {"info", CliCommand::Info, true, false, false, nullptr, ERASE_OVERWRITE, false, true},
    {"flash", CliCommand::Flash, true, true, false, &kFlashErase, ERASE_FULL, true, false},
    {"eeprom", CliCommand::Eeprom, true, true, false, &kEepromErase, ERASE_OVERWRITE, false, false},
    {"switch-port", CliCommand::SwitchPort, false, true, true, nullptr, ERASE_OVERWRITE, false, false},
};

// Every option that some command takes. The list only decides between "takes no --pin" and
// "unknown option", so a new option has to be added here as well as to the chain in
// ParseCliOptions().
const std::vector<std::string> kOptionNames = {"--json", "--port", "--pin", "--erase", "--run", "--fill"};

// Collects the names while it searches, so the list is complete just when nothing matched and the
// message needs it. `form.erase` must not be null; the caller tests it first.
EraseMode EraseValue(const CommandForm& form, const std::string& given) {
    std::string names;
    for (const EraseChoice& mode : *form.erase) {
        if (given == mode.name) return mode.value;
        names += names.empty() ? mode.name : std::string("|") + mode.name;
    }
    throw CliUsageError(std::string(form.name) + ": --erase takes " + names + ", not '" + given + "'");
}

// A lone "-" and an empty argument are not options, so they count as positional arguments or as
// values.
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Whether one of `names` stands among the options ("--" ends them).
bool Given(const std::vector<std::string>& args, std::initializer_list<const char*> names) {
    // Compares whole arguments without knowing which are values: in "--port --json" the second one
    // counts, while "--json=1" does not match.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        for (const char* name : names)
            if (arg == name) return true;
    }
    return false;
}

}  // namespace

// Works in two passes: the loop takes the arguments in order and throws at the first wrong one,
// then the checks below it look at the command as a whole. So a missing FILE is reported only when
// each argument was acceptable by itself.
CliOptions ParseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    // Tested before anything else, so "flash --help" gives the help rather than an error about the
    // missing FILE. The options go back with their defaults.
    if (Given(args, {"--help", "-h"})) return options;
    if (args.empty()) throw CliUsageError("no command given");
    if (args[0] == "--version") {
        if (args.size() > 1) throw CliUsageError("--version takes no arguments");
        options.command = CliCommand::Version;
        return options;
    }
    const auto form = std::find_if(std::begin(kForms), std::end(kForms),
                                   [&](const CommandForm& f) { return args[0] == f.name; });
    if (form == std::end(kForms)) throw CliUsageError("unknown command '" + args[0] + "'");
    options.command = form->command;
    // Set before the loop so that a given --erase replaces it.
    options.erase = form->defaultErase;

    std::vector<std::string> positional;
    // value() below advances `i` past the argument it consumes, so the index has to be shared with
    // the lambda.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // The + 1 leaves out the "--" itself. What follows is positional even with a leading
            // "-", which is how a file named "-a.hex" can be given.
            positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (!IsOption(arg)) {
            positional.push_back(arg);
            continue;
        }
        // "--port=COM3" splits into "--port" and "COM3". Without "=" the position is npos and
        // substr returns the whole argument.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        // Optional rather than a plain string, because "--json=" has an attached value that is
        // empty, and flag() must still refuse it.
        std::optional<std::string> attached;
        if (equals != std::string::npos) attached = arg.substr(equals + 1);
        auto value = [&]() -> std::string {
            if (attached) return *attached;
            // No port, pin or mode begins with "-": that is the next option.
            if (i + 1 >= args.size() || IsOption(args[i + 1])) throw CliUsageError(name + " needs a value");
            return args[++i];
        };
        auto flag = [&]() {
            if (attached) throw CliUsageError(name + " takes no value");
            return true;
        };

        // An option that the command does not take fails its own test and falls through to the
        // list of known names: "detect --port COM3" gives "detect takes no --port". Repeated
        // --port options add up, whereas for --pin and --erase the last one counts.
        if (name == "--json") options.json = flag();
        else if (name == "--port" && form->port) options.ports.push_back(value());
        else if (name == "--pin" && form->pin) options.pin = value();
        else if (name == "--erase" && form->erase) options.erase = EraseValue(*form, value());
        else if (name == "--run" && form->run) options.runFromReset = flag();
        else if (name == "--fill" && form->fill) options.fill = flag();
        else if (std::find(kOptionNames.begin(), kOptionNames.end(), name) != kOptionNames.end())
            throw CliUsageError(std::string(form->name) + " takes no " + name);
        else throw CliUsageError("unknown option '" + arg + "'");
    }

    // The first positional argument is removed once it is taken as the file, so whatever remains
    // is an error for every command: "info a.hex b.hex" complains about 'b.hex', and "detect x"
    // about 'x'.
    if (form->file) {
        if (positional.empty()) throw CliUsageError(std::string(form->name) + " needs a FILE");
        options.file = positional.front();
        positional.erase(positional.begin());
    }
    if (!positional.empty()) throw CliUsageError("unexpected argument '" + positional.front() + "'");
    if (form->port && options.ports.empty()) throw CliUsageError(std::string(form->name) + " needs --port ENTRY");
    if (!options.ports.empty()) {
        // The single-port code reads `port`; with several ports it holds just the first, and
        // `ports` has the full list.
        options.port = options.ports.front();
        // Several boards at once are written, never set.
        if (options.command == CliCommand::SwitchPort &&
            (options.ports.size() > 1 || options.port == kAllPorts))
            throw CliUsageError("switch-port takes one --port");
        // Comes before the search for duplicates, so "all" given twice is reported as not standing
        // alone.
        if (options.ports.size() > 1 &&
            std::find(options.ports.begin(), options.ports.end(), kAllPorts) != options.ports.end())
            throw CliUsageError("--port all stands alone");
        // Each entry is compared only with those before it, so the second occurrence is the one
        // found. The comparison is of the text as given, not of the devices behind it.
        for (auto p = options.ports.begin(); p != options.ports.end(); ++p)
            if (std::find(options.ports.begin(), p, *p) != p) throw CliUsageError("--port " + *p + " given twice");
    }
    if (form->pin) {
        // Empty both when --pin was left out and when it was given as "--pin=".
        if (options.pin.empty()) throw CliUsageError("switch-port needs --pin PIN");
        // The pins named in the message are plain text, as are those in CliHelpText(); a change to
        // the accepted pins has to be made in both places too.
        if (!FindSwitchPortPin(options.pin))
            throw CliUsageError("no boot loader samples pin '" + options.pin + "' (PB5, PD2, PB7, PD7, PE7, PG4)");
    }
    return options;
}

// Looks at the raw arguments, so it gives an answer even for a command line that ParseCliOptions()
// rejects.
bool AsksForJson(const std::vector<std::string>& args) { return Given(args, {"--json"}); }

std::string CliHelpText() {
    // A raw string, so line breaks and indentation are shown as typed. The erase modes and
    // defaults described here repeat kForms and its lists by hand and must be changed along with
    // them.
    return R"(Usage: tavrin-cli COMMAND [options]

Writes firmware into an AVR board through its serial boot loader, as the
Tavrin window does, without the window.

Commands:
  detect [--json]
      List the communication devices: the boards found by their FTDI chip,
      then COM1 to COM255, each with the device it opens.
  info FILE [--fill] [--json]
      Read a firmware file (Intel HEX, S-record or address:data text): its
      format and address range; --fill also lists the bytes it gives.
  flash FILE --port ENTRY... [--erase page|full|overwrite] [--run] [--json]
      Write FILE into the board's Flash (erase mode full unless given);
      --run starts the application from the reset vector afterwards.
  eeprom FILE --port ENTRY... [--erase full|overwrite] [--json]
      Write FILE into the board's EEPROM (erase mode overwrite unless given).
      flash and eeprom take --port more than once, or --port all (every
      board found and every COM entry of [Ports]): the boards are written at
      the same time, each on its own; a summary follows.
  switch-port --port ENTRY --pin PB5|PD2|PB7|PD7|PE7|PG4 [--json]
      Set the pin the boot loader samples after reset: PB5 or PD2 on the
      mega88/168/328, PB7, PD7, PE7 or PG4 on the mega128.
  --help, --version

ENTRY is an entry of the device list ("COM3", "ZQ-KV mega88") or the path of
a serial device ("/dev/ttyUSB0"). COMn is looked up in ./Kelvane.ini, section
[Ports] (COM3=/dev/serial/by-id/...), then taken as the n-th serial port.
The settings file is only read, never written.

Output: the messages of the run on standard error, one per line, with a
progress bar when standard error is a terminal. With --json, standard output
carries one JSON object per line (events "message", "progress", "entry",
"image", "cells"), the last one {"event":"result","ok":true|false}.

Exit status: 0 success, 1 the operation failed, 2 usage error.
)";
}
