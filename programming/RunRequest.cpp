/*
 * Puts a request's file and erase mode into the core's fields before starting a memory run; a
 * switch-port choice is passed as an argument instead.
 */
#include "programming/RunRequest.h"

#include "programming/QuellmarkCore.h"

RunOutcome PerformRun(CQuellmarkCore& core, const RunRequest& request) {
    switch (request.kind) {
    case RunKind::Flash:
        core.m_strFlashFile = request.file;
        core.m_nFlashErase = request.erase;
        return core.ProgramFlash();
    case RunKind::Eeprom:
        core.m_strEepromFile = request.file;
        core.m_nEepromErase = request.erase;
        return core.ProgramEeprom();
    case RunKind::SwitchPort:
        return core.SetSwitchPort(request.switchPort);
    }
    // Reached only when `kind` holds a number outside the enumerators.
    return RunOutcome::FailedAt(RunStep::None);
}
