// The byte channel to the boot loader, over one carrier at a time (link/Carrier.h):
// an FTDI board through the D2XX layer (FtdiCarrier), or a serial port
// ("COMn" or a device path) through termios (ComPortCarrier). 19200 8N1, no
// flow control. The link never waits for reception: Read hands over what has
// arrived and PollReceive is the one step of every reply wait. Every port is
// held for this process alone while the link is open. The link shows what its
// carrier reports, and forwards everything else to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/Carrier.h"
#include "platform/MessageSink.h"

class CCommLink {
public:
    explicit CCommLink(MessageSink& sink);
    ~CCommLink();
    CCommLink(const CCommLink&) = delete;
    CCommLink& operator=(const CCommLink&) = delete;

    // Where "COMn" names are resolved: the settings file whose section "Ports"
    // may map COMn to a device path. Empty: no settings file.
    void SetIniPath(const std::string& iniPath) { m_strIniPath = iniPath; }

    // A board that does not open is reported here, with the reason.
    int OpenFtdi(const std::string& description);
    // "COMn" (resolved through the settings file, then the list of serial
    // ports) or the path of a serial device ("/dev/ttyUSB0"). Shows nothing;
    // after a failure OpenFailure() says why.
    int OpenComPort(const std::string& portName);
    int Close();
    int Write(const uint8_t* bytes, uint32_t count, uint32_t* written);
    int Read(uint8_t* dest, uint32_t maxCount, uint32_t* read);
    // One pass of a reply wait. A line that has gone (unplugged, hung up) is
    // reported on the pass that finds it, and from then on LineLost() is true
    // and the passes do nothing until the link is closed.
    void PollReceive(uint32_t* available);
    // Drops every byte that has arrived and not been read, in the link and in
    // the port, without waiting. Bytes that came outside any reply (line
    // noise, a longer identity) would otherwise be taken as the next reply.
    // Returns how many were dropped; a line found gone is left for the next
    // poll step to report.
    uint32_t DiscardReceived();

    // The carrier that is open (LINK_NONE: none).
    int Kind() const { return m_pCarrier ? m_pCarrier->Kind() : LINK_NONE; }
    bool LineLost() const { return m_bLineLost; }
    // The device and the reason of the last failed OpenComPort; empty after
    // any other open.
    const std::string& OpenFailure() const { return m_strOpenFailure; }
    // The device the last successful open reached (a serial port's path, a
    // board's tty), kept after Close so that a run that failed on the line
    // can name it; empty after a failed open.
    const std::string& DevicePath() const { return m_strDevicePath; }
    // File descriptor of the open carrier, for an event loop that wants to wake
    // when data arrives; -1 when closed or where the system has none.
    int PollFd() const;
    // On Windows, the open carrier's event for a wait on window messages
    // (Carrier::ReceiveEvent): signalled while received bytes wait or once
    // the line has gone; asked again before every wait. Null when closed,
    // for an FTDI board and on Linux.
    void* ReceiveEvent() const;
    // Sleeps until a byte has arrived or timeoutMs has passed (all of it when
    // the link is closed or the line is gone).
    void WaitReceive(int timeoutMs) const;

private:
    MessageSink& m_sink;
    std::string m_strIniPath;
    std::unique_ptr<Carrier> m_pCarrier;  // none: the link is closed
    bool m_bLineLost = false;
    std::string m_strOpenFailure;
    std::string m_strDevicePath;

    // Takes the carrier an open gave (none: nothing opened) as the open one.
    void Adopt(std::unique_ptr<Carrier> carrier);
    void Show(const CarrierFault& fault);
};
