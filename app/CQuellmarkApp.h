// The application object: one running copy per user, the main window run
// modally, and nothing after it.
#pragma once

#include <memory>

#include <wx/app.h>

#include "app/SingleInstance.h"

class CQuellmarkApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

private:
    std::unique_ptr<SingleInstance> m_hMutex;
};
