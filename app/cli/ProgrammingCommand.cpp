// A Flash or EEPROM run, as the window's "プログラム" buttons start it.
#include "app/cli/Commands.h"

RunOutcome RunProgramming(const CliOptions& options, CCliHost& host, CliOutput& output) {
    host.SelectEntry(options.port);
    RunOutcome outcome;
    if (options.command == CliCommand::Flash) {
        host.m_strFlashFile = options.file;
        host.m_nFlashErase = options.erase;
        host.SetRunFromReset(options.runFromReset);
        outcome = host.ProgramFlash();
    } else {
        host.m_strEepromFile = options.file;
        host.m_nEepromErase = options.erase;
        outcome = host.ProgramEeprom();
    }
    // The window says nothing when a file gives no data or is no firmware
    // file at all; a script's user deserves a line.
    if (outcome.end == RunEnd::NothingToDo)
        output.Note(options.file + ": no data to program; nothing was written");
    else if (outcome.step == RunStep::ReadFile && host.MessageCount() == 0)
        output.Note(options.file + ": not readable as Intel HEX, S-record or address:data text, or it changed "
                                   "while it was read; nothing was written");
    return outcome;
}
