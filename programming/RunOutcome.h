// How a Flash or EEPROM run or the switch-port setting ended. The messages
// have told the user everything; the outcome tells the caller, so that the
// command line decides its exit status without reading message texts.
#pragma once

#include <cstdint>

enum class RunEnd {
    Succeeded,    // the end message was shown ("プログラミング終了", "設定終了")
    Failed,       // a step failed and reported itself
    NothingToDo,  // the file gives no data: nothing was opened or sent
    Cancelled,    // the switch-port dialog was cancelled: nothing was sent
};

// The step at which a run failed.
enum class RunStep {
    None,
    ReadFile,      // the file does not read, or changed between the two passes
    Identify,      // open, identification request or the board's identity
    Device,        // the identity names no board with this memory
    Range,         // data beyond the memory of the board that answered
    Write,         // a page or block: erase, write, acknowledgement or result
    Start,         // the start-application command after a Flash run
    SendSetting,   // the switch-port command
    ReadSetting,   // the switch-port reply did not come or could not be read
    Confirm,       // the board holds another setting than the one sent ("設定失敗")
    Interrupted,   // the front end asked to stop; the page or block in flight was finished
};

struct RunOutcome {
    RunEnd end = RunEnd::Succeeded;
    RunStep step = RunStep::None;
    uint32_t address = 0;  // the page or block that failed (Write) or was not begun (Interrupted)

    static RunOutcome Success() { return {}; }
    static RunOutcome FailedAt(RunStep step, uint32_t address = 0) { return {RunEnd::Failed, step, address}; }
    bool Succeeded() const { return end == RunEnd::Succeeded; }
};
