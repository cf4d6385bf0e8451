// A Flash or EEPROM run, as the window's "プログラム" buttons start it.
#include "app/cli/Commands.h"

bool RunProgramming(const CliOptions& options, CCliHost& host, CliOutput& output) {
    host.SelectEntry(options.port);
    if (options.command == CliCommand::Flash) {
        host.m_strFlashFile = options.file;
        host.m_nFlashErase = options.erase;
        host.SetRunFromReset(options.runFromReset);
        host.ProgramFlash();
    } else {
        host.m_strEepromFile = options.file;
        host.m_nEepromErase = options.erase;
        host.ProgramEeprom();
    }
    // The end message is the only information box a run shows, and nothing
    // may follow it: a start command that fails to go out after it fails the run.
    const bool ended = host.MessageCount() > 0 && host.LastIcon() == MessageIcon::Information;
    // A file without data stops the run before anything is said or sent.
    if (host.MessageCount() == 0) output.Note(options.file + ": no data to program; nothing was written");
    return ended;
}
