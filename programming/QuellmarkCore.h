// The main window's state and its operations, without a single widget.
// CQuellmarkDlg (wx), the command-line front end and the tests derive from it
// and supply the hooks: message boxes, the message pump, the device list, the
// check box, enabling the window, the progress display and the switch-port
// dialog. Everything runs on one thread; waits pump messages themselves.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/CommLink.h"
#include "link/DeviceDetection.h"
#include "platform/MessageSink.h"
#include "programming/RunOutcome.h"

class ImageBuffer;
struct ImageExtent;
struct SwitchPortChoice;
enum class Memory;

// A progress display made for one programming run; destroying it closes it.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void SetProgress(int position) = 0;
};

class CQuellmarkCore : public MessageSink {
public:
    struct WriteCodes;  // step codes and texts of one kind of write (Exchange.h)

    CQuellmarkCore();
    ~CQuellmarkCore() override;

    // ---- operations (each in the file named after it) ----
    void DetectDevices();        // fills the device list, selects entry 0
    void OnSelchangeDevice();    // m_nDevice = item data of the selection
    // The device behind the selected entry and what sysfs tells about it, on
    // one line, for the list's tooltip; empty when the entry leads to none.
    std::string DescribeSelectedDevice();
    int IdentifyDevice();        // opens m_link, asks the boot loader who it is
    int WaitReplyByte(unsigned code);
    // The three runs report everything to the user themselves; what they
    // return tells the caller how they ended. The window ignores it.
    RunOutcome ProgramFlash();
    RunOutcome ProgramEeprom();
    RunOutcome SetSwitchPort();  // asks the dialog for the choice
    RunOutcome SetSwitchPort(const SwitchPortChoice& choice);
    void LoadSettings();         // from m_strIniPath, once at start-up
    void SaveSettings();         // to m_strIniPath, once at close

    // ---- hooks the front end supplies ----
    void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) override = 0;
    // Dispatch at most one pending message. Timer 1's ticks come through here:
    // only the tick handler counts m_nTimeout down.
    virtual void PumpMessage() = 0;
    virtual void FillDeviceList(const std::vector<DeviceEntry>& entries) = 0;  // and select entry 0
    virtual std::string SelectedDeviceText() = 0;
    virtual int SelectedDeviceItem() = 0;  // -1 with no selection
    virtual bool IsRunFromResetChecked() = 0;
    virtual void EnableMainWindow(bool enable) = 0;
    virtual std::unique_ptr<ProgressDisplay> CreateProgressDlg(int total, const std::string& caption) = 0;
    // Runs the switch-port dialog modally; 0 when cancelled, else
    // port index + ((device entry index + 1) << 16).
    virtual int RunSwitchPortDialog() = 0;
    // Left and top of the window's restored (not minimized) rectangle.
    virtual void GetRestoredWindowPosition(int32_t& left, int32_t& top) = 0;
    // Dispatches the GUI events that have arrived, without waiting. The
    // window's override records when in m_lastDispatch, for its reply waits
    // and DispatchIfDue.
    virtual void DispatchPending() {}
    // Half the 100 ms that a person notices: the window's events are
    // dispatched at least this often during a run.
    static constexpr std::chrono::milliseconds kDispatchInterval{50};
    // DispatchPending, unless the window dispatched within kDispatchInterval
    // (in a reply wait, where drawing costs the wire nothing, or here).
    // Stretches without a reply wait (empty pages and blocks, the fill of an
    // image, the line settling after the identity) call it as they go, so
    // that the window keeps answering.
    void DispatchIfDue();
    // Whether a run should end before its next page or block (the command
    // line on SIGINT, SIGTERM, SIGHUP). The window never stops a run.
    virtual bool InterruptRequested() { return false; }

    // One timer-1 tick (100 ms): the countdown never goes below 0.
    void OnTimerTick() {
        if (m_nTimeout > 0) --m_nTimeout;
    }

    // ---- shared state ----
    CCommLink m_link;
    std::chrono::steady_clock::time_point m_lastDispatch;  // of the window's events
    int32_t m_nDevice = 0;       // -1 none, 0 COM entry or row 0, 1..4 a board
    int32_t m_nFlashErase = 0;   // an EraseMode: page, full or overwrite (or any stored number)
    int32_t m_nEepromErase = 0;  // an EraseMode: full or overwrite
    std::string m_strFlashFile;
    std::string m_strEepromFile;
    std::string m_strIniPath;
    int32_t m_nPosLeft = 0;
    int32_t m_nPosTop = 0;
    int32_t m_nTimeout = 0;      // reply countdown in 100 ms ticks
    int32_t m_bBusy = 0;

protected:
    // The busy protocol of every long operation.
    void BeginBusy();
    void EndBusy();

    // ---- the reply wait (ReplyWait.cpp) ----
    // Where a wait reads the countdown within its pass: the identity and
    // switch-port replies read it before the poll step, one reply byte after.
    enum class CountdownCheck { BeforePoll, AfterPoll };
    enum class WaitEnd {
        Received,  // at least the wanted bytes have arrived
        TimedOut,  // the reply countdown ran out first; nothing was shown
        LineLost,  // the line went away; the link has said so
    };
    // Waits until at least `wanted` bytes have arrived.
    WaitEnd WaitReceived(uint32_t wanted, CountdownCheck check);
    // After the identity: waits until the line has been quiet for a few
    // character times and drops whatever came after the 10 bytes. False when
    // it does not fall quiet within the reply countdown's 3 s (nothing a boot
    // loader sends).
    bool SettleLine();

    // ---- what Flash and EEPROM runs share (RunStart.cpp) ----
    // Measures the file, identifies the board and checks that the image fits
    // that board's memory. On success the link is open, m_nDevice names a
    // board and `extent` is what the measuring pass found.
    RunOutcome StartRun(const std::string& file, Memory memory, ImageExtent& extent);

    // ---- one page or block of a run ----
    // False after a reported failure; the run ends there.
    bool ProgramFlashPage(const ImageBuffer& image, uint32_t address, uint32_t pageLength);
    bool ProgramEepromBlock(const ImageBuffer& image, uint32_t address);

    // ---- exchanges shared by the runs (Exchange.cpp) ----
    // Sends bytes; after a failed send shows "通信エラー(code)".
    int Send(const uint8_t* bytes, uint32_t count, unsigned sendCode);
    // Send for the first bytes of a command: whatever arrived since the last
    // reply answers nothing and is dropped first.
    int SendCommand(const uint8_t* bytes, uint32_t count, unsigned sendCode);
    // One page or block write: header, pieces with their acknowledgements,
    // checksum and result.
    int WriteUnit(const WriteCodes& codes, uint8_t command, uint32_t address, bool masked,
                  const uint8_t* payload, uint32_t payloadLength, uint32_t pieceLength, uint8_t checksum);
    void ShowCommError(unsigned code);
    void ShowCommError(unsigned code, int byte);
    // "NAME(CODE)": a step that the boot loader refused.
    void ShowStepError(const char* name, MessageCode kind, unsigned code);
};
