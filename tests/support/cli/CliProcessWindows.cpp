// tavrin-cli.exe as a child process: its standard streams are pipes that a
// thread each reads, its input is NUL. What only a Linux test asks for (a
// signal, a terminal, a program to run it through, an input path) is refused.
#include "tests/support/cli/CliProcess.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "platform/WideText.h"

namespace {

constexpr DWORD kBoundMs = 60000;

// One word of the command line, as CommandLineToArgvW and the C run time
// split it again: quoted when it holds a blank or a quote or is empty; the
// backslashes before a quote, and before the closing quote, doubled.
std::wstring Quoted(const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Reads `pipe` to its end into `text`, at most `limit` bytes (0: all); the
// pipe is closed then, as `| head -c N` closes it.
void Collect(HANDLE pipe, std::string* text, size_t limit) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        text->append(buffer, limit ? std::min<size_t>(got, limit - text->size()) : got);
        if (limit && text->size() >= limit) break;
    }
    CloseHandle(pipe);
}

// A pipe whose write end the child inherits.
void ChildPipe(HANDLE& read, HANDLE& write) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

CliRun RunCli(const CliCall& call) {
    if (call.errOnTerminal || call.signal != 0 || !call.runThrough.empty() || !call.input.empty() ||
        call.signalWhenReadable >= 0)
        throw std::runtime_error("RunCli: terminals, signals, runThrough and input paths are Linux tests' only");

    const std::string program = call.program.empty() ? TAVRIN_CLI_PATH : call.program;
    std::wstring commandLine = Quoted(WideFromUtf8(program));
    for (const std::string& arg : call.args) commandLine += L" " + Quoted(WideFromUtf8(arg));

    HANDLE outRead, outWrite, errRead, errWrite;
    ChildPipe(outRead, outWrite);
    ChildPipe(errRead, errWrite);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                     OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = call.closeOut ? nullptr : outWrite;
    startup.hStdError = call.closeErr ? nullptr : errWrite;
    PROCESS_INFORMATION process{};
    const std::wstring cwd = WideFromUtf8(call.cwd);
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        call.cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(input);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        throw std::runtime_error("cannot start " + program);
    }
    CloseHandle(process.hThread);

    CliRun run;
    std::thread out(Collect, outRead, &run.out, call.outLimit);
    std::thread err(Collect, errRead, &run.err, size_t{0});
    const bool ended = WaitForSingleObject(process.hProcess, kBoundMs) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 1);
    out.join();
    err.join();
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    if (!ended) throw std::runtime_error("tavrin-cli did not end");
    run.status = static_cast<int>(status);
    return run;
}
