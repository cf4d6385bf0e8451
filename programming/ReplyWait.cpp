// The one wait for the boot loader's reply that every exchange uses, and the
// wait for one reply byte built on it. Each pass pumps one message (timer 1
// counts the reply countdown down there, the window repaints) and takes one
// receive-poll step of the link.
#include <cstdio>

#include "programming/Protocol.h"
#include "programming/QuellmarkCore.h"

CQuellmarkCore::WaitEnd CQuellmarkCore::WaitReceived(uint32_t wanted, CountdownCheck check) {
    uint32_t received = 0;
    m_nTimeout = REPLY_TIMEOUT_TICKS;
    for (;;) {
        PumpMessage();
        if (check == CountdownCheck::BeforePoll && m_nTimeout == 0) return WaitEnd::TimedOut;
        m_link.PollReceive(&received);
        // A pulled cable ends the wait at once: nothing more can come.
        if (m_link.LineLost()) return WaitEnd::LineLost;
        if (check == CountdownCheck::AfterPoll && m_nTimeout == 0) return WaitEnd::TimedOut;
        if (received >= wanted) return WaitEnd::Received;
    }
}

int CQuellmarkCore::WaitReplyByte(unsigned code) {
    switch (WaitReceived(1, CountdownCheck::AfterPoll)) {
    case WaitEnd::Received: break;
    case WaitEnd::LineLost: return 0;  // the link's message stands; the caller adds its step
    case WaitEnd::TimedOut: {
        char text[64];
        std::snprintf(text, sizeof text, "通信タイムアウトエラー(%X)", code);
        ShowMessage(text, MessageIcon::Warning, {MessageCode::Timeout, static_cast<int>(code)});
        return 0;
    }
    }
    uint8_t byte = 0;
    uint32_t count = 0;
    if (!m_link.Read(&byte, 1, &count)) {
        ShowMessage("ブートローダから不正なデータを受信しました。", MessageIcon::Warning, {MessageCode::InvalidData});
        return 0;
    }
    return byte;
}
