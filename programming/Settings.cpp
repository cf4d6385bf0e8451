// The settings file: window position, erase modes and the two image paths,
// read once when the window opens and written once when it closes. Read and
// write failures are not reported: a missing file gives the defaults, an
// unwritable one loses this run's settings.
#include <string>

#include "platform/IniFile.h"
#include "programming/EraseMode.h"
#include "programming/QuellmarkCore.h"

namespace {
const char kSection[] = "Setting";
}

void CQuellmarkCore::LoadSettings() {
    m_nPosLeft = ini::GetPrivateProfileInt(kSection, "PosLeft", -1, m_strIniPath);
    m_nPosTop = ini::GetPrivateProfileInt(kSection, "PosTop", -1, m_strIniPath);
    m_nFlashErase = ini::GetPrivateProfileInt(kSection, "FlashErase", ERASE_FULL, m_strIniPath);
    m_nEepromErase = ini::GetPrivateProfileInt(kSection, "EepromErase", ERASE_OVERWRITE, m_strIniPath);
    // Paths come back whole, however long and whatever they hold: a path cut
    // short, or cut at a NUL, would name another file. One with a NUL names
    // no file at all and fails to open as a missing file does.
    m_strFlashFile = ini::GetPrivateProfileString(kSection, "FlashFile", "", m_strIniPath);
    m_strEepromFile = ini::GetPrivateProfileString(kSection, "EEPROMFile", "", m_strIniPath);
}

void CQuellmarkCore::SaveSettings() {
    int32_t left = 0, top = 0;
    GetRestoredWindowPosition(left, top);
    // One replacement of the file for the six keys: a save is made whole or
    // not at all (a file it would push past the size limit keeps what it
    // had), and a crash between two keys cannot leave half of one.
    ini::WritePrivateProfileStrings(kSection,
                                    {{"PosLeft", std::to_string(left)},
                                     {"PosTop", std::to_string(top)},
                                     {"FlashErase", std::to_string(m_nFlashErase)},
                                     {"EepromErase", std::to_string(m_nEepromErase)},
                                     {"FlashFile", m_strFlashFile},
                                     {"EEPROMFile", m_strEepromFile}},
                                    m_strIniPath);
}
