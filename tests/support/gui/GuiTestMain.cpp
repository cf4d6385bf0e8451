// GoogleTest main for the window tests: a wx application without a main
// window of its own, in the virtual X server that scripts/test starts.
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it while building) needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    wxLog::SetActiveTarget(new wxLogStderr);  // never a modal log box
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot open a display: run the window tests under xvfb-run\n");
        return 1;
    }
    // The title the executable's name gives; every message box carries it.
    wxTheApp->SetAppName("Tavrin");
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
