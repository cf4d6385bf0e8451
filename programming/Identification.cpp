// Opening the link to the selected entry and asking the boot loader who it
// is.
#include <chrono>
#include <cstring>
#include <thread>

#include "link/OpenFailure.h"
#include "programming/DeviceTable.h"
#include "programming/Protocol.h"
#include "programming/QuellmarkCore.h"

int CQuellmarkCore::IdentifyDevice() {
    // "COMn" entries are serial ports, every other entry an FTDI board's
    // description. A device path (given on the command line) is a serial port.
    const std::string entry = SelectedDeviceText();
    const bool serial = entry.compare(0, 3, "COM") == 0 || entry.compare(0, 1, "/") == 0;
    const int opened = serial ? m_link.OpenComPort(entry) : m_link.OpenFtdi(entry);
    if (!opened) {
        // A board's open reported its reason itself; a port's reason is told here.
        ShowMessage(WithReason("デバイスとの通信ができません。", m_link.OpenFailure()), MessageIcon::Warning,
                    {MessageCode::OpenFailed});
        return 0;
    }

    // A failed send is not treated here: the wait below then runs out.
    uint32_t written = 0;
    m_link.Write(CMD_IDENTIFY, sizeof CMD_IDENTIFY, &written);

    const WaitEnd end = WaitReceived(IDENTITY_LENGTH, CountdownCheck::BeforePoll);
    if (end != WaitEnd::Received) {
        m_link.Close();
        // A lost line has been reported by the link.
        // Another program that has the port open reads the reply away; it is
        // named after the message when /proc shows it.
        if (end == WaitEnd::TimedOut)
            ShowMessage(WithReason("ブートローダからの応答がありません。", OtherUsersReason(m_link.DevicePath())),
                        MessageIcon::Warning, {MessageCode::NoBootLoader});
        return 0;
    }

    // Bytes beyond the 16 read are dropped once the line has settled.
    uint8_t reply[16] = {};
    uint32_t count = 0;
    m_link.Read(reply, sizeof reply, &count);
    reply[IDENTITY_COMPARED] = 0;
    const char* identity = reinterpret_cast<const char*>(reply);
    for (int row = 0; row < DEVICE_COUNT; ++row) {
        if (std::strncmp(identity, DeviceTable[row].idReply, IDENTITY_COMPARED) == 0) {
            if (!SettleLine()) break;
            m_nDevice = row;
            return 1;
        }
    }
    ShowMessage("サポートされたデバイスではありません。", MessageIcon::Warning, {MessageCode::UnsupportedDevice});
    m_link.Close();
    m_nDevice = -1;
    return 0;
}

bool CQuellmarkCore::SettleLine() {
    using Clock = std::chrono::steady_clock;
    // Ten character times at 19200 baud (10 bits each, 0.52 ms): a boot loader
    // sends its identity back to back, so a gap this long ends it.
    constexpr auto kQuiet = std::chrono::microseconds(5200);
    constexpr auto kLongest = std::chrono::milliseconds(100) * REPLY_TIMEOUT_TICKS;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastByte = start;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (m_link.DiscardReceived() > 0) lastByte = now;
        else if (now - lastByte >= kQuiet) return true;
        if (now - start >= kLongest) return false;
        DispatchIfDue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
