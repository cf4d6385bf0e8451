/*
 * Copies the request's fields into the host before starting the run, touching only those its kind
 * uses.
 */
#include "tests/support/HostRun.h"

RunOutcome PerformRun(TestHost& host, const RunRequest& request) {
    switch (request.kind) {
    case RunKind::Flash:
        host.m_strFlashFile = request.file;
        host.m_nFlashErase = request.erase;
        return host.ProgramFlash();
    case RunKind::Eeprom:
        host.m_strEepromFile = request.file;
        host.m_nEepromErase = request.erase;
        return host.ProgramEeprom();
    case RunKind::SwitchPort:
        host.switchPortDialogResult = request.switchPortDialogResult;
        return host.SetSwitchPort();
    }
    // A kind outside the three enumerators starts nothing and gives a value-initialized outcome.
    return {};
}
