/*
 * Keeps a wxWidgets lock checker behind the untyped m_hMutex from construction to destruction.
 */
#include "app/SingleInstance.h"

#include <unistd.h>

#include <string>

#include <wx/defs.h>
#include <wx/snglinst.h>

SingleInstance::SingleInstance() {
    auto* checker = new wxSingleInstanceChecker;
    m_hMutex = checker;
    const std::string name = "Quellmark-" + std::to_string(::getuid());
    m_bAnotherRunning = checker->Create(name) && checker->IsAnotherRunning();
}

// The cast matters: deleting a void* would not run the checker's destructor, which releases the
// lock.
SingleInstance::~SingleInstance() { delete static_cast<wxSingleInstanceChecker*>(m_hMutex); }
