/*
 * Takes the arguments from Windows instead of main, and sets up the output streams and console;
 * the former code page is kept in a global because an atexit handler takes no argument.
 */
#include "cli/ProgramStart.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/WideText.h"

namespace {

UINT g_consoleCodePage = 0;

void GiveBackCodePage() { SetConsoleOutputCP(g_consoleCodePage); }

}  // namespace

std::vector<std::string> ProgramArguments(int, char*[]) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name; if the split failed, words is null and the list
    // stays empty.
    for (int i = 1; words && i < count; ++i) args.push_back(Utf8FromWide(words[i]));
    LocalFree(words);
    return args;
}

void PrepareStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    g_consoleCodePage = GetConsoleOutputCP();
    // Code page 0 means there is no console; one already in UTF-8 needs no restoring.
    if (g_consoleCodePage != 0 && g_consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(GiveBackCodePage);
}
