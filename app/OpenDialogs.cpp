#include "app/OpenDialogs.h"

#include <algorithm>

OpenDialogs::OpenDialogs(wxDialog& window) : m_window(window) {
    Register();
}

OpenDialogs::~OpenDialogs() {
    Unregister();
}

int OpenDialogs::Enter(wxDialog* dialog) {
    // A message box announces its ShowModal twice (its own and the dialog's
    // under it): it is recorded once.
    if (dialog != &m_window && std::find(m_open.begin(), m_open.end(), dialog) == m_open.end())
        m_open.emplace_back(dialog);
    return wxID_NONE;
}

void OpenDialogs::Exit(wxDialog* dialog) {
    m_open.erase(std::remove(m_open.begin(), m_open.end(), dialog), m_open.end());
}

bool OpenDialogs::CloseInnermost() {
    std::erase_if(m_open, [](const wxWeakRef<wxDialog>& d) { return !d; });
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        wxDialog* dialog = *it;
        if (!dialog->IsModal()) continue;  // answered by another hook, not shown
        dialog->Close();
        return true;
    }
    return false;
}
