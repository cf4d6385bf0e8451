// One running copy of the window. Windows: the named mutex "Quellmark",
// owned from start to exit, so the rule holds within one logon session.
// Linux: a lock named from "Quellmark" and the user id (wxWidgets'
// single-instance checker; a '/' is not allowed in the name).
#pragma once

class SingleInstance {
public:
    // Takes the name; a failure to create it lets this copy run.
    SingleInstance();
    // Releases it, so that a new copy can start at once.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Another copy held the name first: this one ends without a word.
    bool AnotherRunning() const { return m_bAnotherRunning; }

private:
    void* m_hMutex = nullptr;  // the mutex's HANDLE, or the lock's checker
    bool m_bAnotherRunning = false;
};
