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
    // Paths come back whole, however long: a cut path would name another file.
    m_strFlashFile = ini::GetPrivateProfileString(kSection, "FlashFile", "", m_strIniPath);
    m_strEepromFile = ini::GetPrivateProfileString(kSection, "EEPROMFile", "", m_strIniPath);
}

void CQuellmarkCore::SaveSettings() {
    int32_t left = 0, top = 0;
    GetRestoredWindowPosition(left, top);
    ini::WritePrivateProfileString(kSection, "PosLeft", std::to_string(left), m_strIniPath);
    ini::WritePrivateProfileString(kSection, "PosTop", std::to_string(top), m_strIniPath);
    ini::WritePrivateProfileString(kSection, "FlashErase", std::to_string(m_nFlashErase), m_strIniPath);
    ini::WritePrivateProfileString(kSection, "EepromErase", std::to_string(m_nEepromErase), m_strIniPath);
    ini::WritePrivateProfileString(kSection, "FlashFile", m_strFlashFile, m_strIniPath);
    ini::WritePrivateProfileString(kSection, "EEPROMFile", m_strEepromFile, m_strIniPath);
}
