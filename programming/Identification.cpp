// Opening the link to the selected entry and asking the boot loader who it
// is.
#include <cstring>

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

    // Bytes beyond the 16 read stay in the link.
    uint8_t reply[16] = {};
    uint32_t count = 0;
    m_link.Read(reply, sizeof reply, &count);
    reply[IDENTITY_COMPARED] = 0;
    const char* identity = reinterpret_cast<const char*>(reply);
    for (int row = 0; row < DEVICE_COUNT; ++row) {
        if (std::strncmp(identity, DeviceTable[row].idReply, IDENTITY_COMPARED) == 0) {
            m_nDevice = row;
            return 1;
        }
    }
    ShowMessage("サポートされたデバイスではありません。", MessageIcon::Warning, {MessageCode::UnsupportedDevice});
    m_link.Close();
    m_nDevice = -1;
    return 0;
}
