// Each board gets a process of its own, as on Linux (see
// BoardProcessesLinux.cpp for why): Windows has no fork, so the child is
// this program started again with the same command line and, in its
// environment, the port it runs. Its standard output is a pipe that a
// thread of this process reads; its standard input is a pipe that this
// process closes to pass a stop request on (console events reach only the
// processes of one console group, and the children have a group of their
// own so that one Ctrl-C is passed on once, as on Linux). A child whose
// parent has gone sees its input end too and stops after its page.
#include "cli/BoardProcesses.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <windows.h>

#include "cli/Commands.h"
#include "platform/ProcessSignals.h"
#include "platform/WideText.h"

namespace {

const wchar_t kBoardVariable[] = L"TAVRIN_BOARD_PORT";

// What the reader threads hand to the main thread: a line of a child, or
// the end of its output.
struct Event {
    size_t process;
    bool ended;
    std::string line;
};

class EventQueue {
public:
    void Push(Event event) {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::move(event));
        }
        m_ready.notify_one();
    }
    // Waits at most `wait` for an event.
    bool Pop(Event& event, std::chrono::milliseconds wait) {
        std::unique_lock lock(m_mutex);
        if (!m_ready.wait_for(lock, wait, [this] { return !m_events.empty(); })) return false;
        event = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Event> m_events;
};

struct BoardProcess {
    SetBoard* board = nullptr;
    HANDLE process = nullptr;
    HANDLE input = nullptr;  // the write end of the child's standard input
    std::thread reader;
    bool running = false;
};

void ReadLines(HANDLE output, size_t index, EventQueue& queue) {
    std::string pending;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(output, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        pending.append(buffer, got);
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            queue.Push({index, false, pending.substr(0, end)});
            pending.erase(0, end + 1);
        }
    }
    CloseHandle(output);
    queue.Push({index, true, {}});
}

// The child of one board, its output read by a thread that feeds `queue`;
// false when it could not be started.
bool Start(BoardProcess& child, size_t index, EventQueue& queue) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, inRead = nullptr, inWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0)) return false;
    if (!CreatePipe(&inRead, &inWrite, &inherited, 0)) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return false;
    }
    // Only the child's ends are inherited.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);

    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    std::wstring commandLine = GetCommandLineW();
    SetEnvironmentVariableW(kBoardVariable, WideFromUtf8(child.board->port).c_str());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    const bool started = length > 0 && length < MAX_PATH * 4 &&
                         CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP,
                                        nullptr, nullptr, &startup, &info);
    SetEnvironmentVariableW(kBoardVariable, nullptr);
    CloseHandle(outWrite);
    CloseHandle(inRead);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(inWrite);
        return false;
    }
    CloseHandle(info.hThread);
    child.process = info.hProcess;
    child.input = inWrite;
    child.running = true;
    child.reader = std::thread(ReadLines, outRead, index, std::ref(queue));
    return true;
}

bool ExitedOk(HANDLE process) {
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    return GetExitCodeProcess(process, &code) && code == static_cast<DWORD>(EXIT_OK);
}

// In a child: its standard input ends when the parent passes a stop on or
// is gone; either asks the run to stop after its page or block.
void WatchParent() {
    std::thread([] {
        char byte;
        DWORD got = 0;
        HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        while (ReadFile(input, &byte, 1, &got, nullptr) && got > 0) {}
        RequestStop();
    }).detach();
}

}  // namespace

void TakeBoardFromParent(CliOptions& options) {
    wchar_t port[1024];
    const DWORD length = GetEnvironmentVariableW(kBoardVariable, port, 1024);
    if (length == 0 || length >= 1024) return;
    SetEnvironmentVariableW(kBoardVariable, nullptr);
    options.port = Utf8FromWide(std::wstring(port, length));
    options.ports = {options.port};
    options.json = true;
    WatchParent();
}

void RunBoardProcesses(const CliOptions&, std::vector<SetBoard>& boards, BoardSetReport& report,
                       int (*)(const CliOptions&)) {
    EventQueue queue;
    std::vector<BoardProcess> children(boards.size());
    size_t running = 0;
    std::fflush(nullptr);  // nothing buffered is written twice
    for (size_t i = 0; i < boards.size(); ++i) {
        children[i].board = &boards[i];
        boards[i].start = SetBoard::Clock::now();
        if (Start(children[i], i, queue)) {
            ++running;
        } else {
            std::fprintf(stderr, "tavrin-cli: CreateProcess: error %lu\n", GetLastError());
            report.Ended(boards[i], false);
        }
    }
    bool forwarded = false;
    while (running > 0) {
        if (StopRequested() && !forwarded) {
            // Each run ends after its page or block in flight.
            for (BoardProcess& child : children) {
                if (child.input) CloseHandle(child.input);
                child.input = nullptr;
            }
            forwarded = true;
        }
        Event event;
        if (!queue.Pop(event, std::chrono::milliseconds(50))) continue;
        BoardProcess& child = children[event.process];
        if (!event.ended) {
            report.Line(*child.board, event.line);
            continue;
        }
        child.reader.join();
        report.Ended(*child.board, ExitedOk(child.process));
        CloseHandle(child.process);
        if (child.input) CloseHandle(child.input);
        child.input = nullptr;
        child.running = false;
        --running;
    }
}
