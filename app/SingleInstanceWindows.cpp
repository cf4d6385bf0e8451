#include "app/SingleInstance.h"

#include <windows.h>

SingleInstance::SingleInstance() {
    // Owned by this copy from the start; a copy that finds the name taken
    // ends without showing anything or bringing the first one forward.
    m_hMutex = CreateMutexA(nullptr, TRUE, "Quellmark");
    m_bAnotherRunning = GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
    // A second copy never owned the mutex: its release fails and only the
    // handle is closed. Failures here change nothing for anyone.
    if (!m_hMutex) return;
    ReleaseMutex(static_cast<HANDLE>(m_hMutex));
    CloseHandle(static_cast<HANDLE>(m_hMutex));
}
