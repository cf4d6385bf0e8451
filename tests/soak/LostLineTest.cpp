// The board's line goes away in the middle of a run, as when the cable is
// pulled or the USB adapter unplugged: the board process ends and its pty
// closes. The run must end with a message that says what failed, give the
// window back and close the link, and end at once: no reply countdown runs
// after the loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

#include "programming/DeviceTable.h"
#include "programming/Protocol.h"
#include "tests/soak/SoakHost.h"
#include "tests/support/HexText.h"
#include "tests/support/ftdi/FtdiBoards.h"
#include "programming/RunRequest.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHost.h"
#include "tests/support/virtual-board/VirtualBoard.h"

namespace {

// When the board goes: once it has fallen silent at its --silent-at byte, so
// that the core is waiting for exactly that reply; or once the progress
// display has reached a position, so that the core is about to send.
struct LostLineCase {
    const char* name;
    RunKind run;
    EraseMode erase;
    std::map<uint32_t, uint8_t> bytes;
    int silentAt;          // 0: the board stays talkative
    int loseAtProgress;    // -1: lose when silent
    std::vector<std::string> messages;
    bool usb = false;      // the board sits behind an FTDI adapter, not on a serial port
};

void PrintTo(const LostLineCase& c, std::ostream* os) { *os << c.name; }

std::map<uint32_t, uint8_t> Bytes(uint32_t from, uint32_t count) {
    std::map<uint32_t, uint8_t> bytes;
    AddRange(bytes, from, count, [](uint32_t a) { return a * 5 + 3; });
    return bytes;
}

class LosingHost : public TestHost {
public:
    explicit LosingHost(VirtualBoard& board) : board_(board) {}

    int loseAtProgress = -1;
    bool loseWhenSilent = false;
    long ticksAtLoss = -1;
    std::chrono::steady_clock::time_point lostAt;

    bool Lost() const { return ticksAtLoss >= 0; }

    void PumpMessage() override {
        if (loseWhenSilent && !Lost() && BoardFellSilent(board_)) Lose();
        TestHost::PumpMessage();
    }
    std::unique_ptr<ProgressDisplay> CreateProgressDlg(int total, const std::string& caption) override {
        return std::make_unique<Watched>(*this, TestHost::CreateProgressDlg(total, caption));
    }

private:
    void Lose() {
        // From the signal on: the pty hangs up when the board has exited.
        lostAt = std::chrono::steady_clock::now();
        board_.Stop();
        ticksAtLoss = ticks;
    }

    class Watched : public ProgressDisplay {
    public:
        Watched(LosingHost& host, std::unique_ptr<ProgressDisplay> shown) : host_(host), shown_(std::move(shown)) {}
        void SetProgress(int position) override {
            shown_->SetProgress(position);
            if (position == host_.loseAtProgress && !host_.Lost()) host_.Lose();
        }

    private:
        LosingHost& host_;
        std::unique_ptr<ProgressDisplay> shown_;
    };

    VirtualBoard& board_;
};

// The board's pty as the port of an FTDI adapter in a sysfs tree of its
// own, for the life of the object.
class UsbAdapter {
public:
    UsbAdapter(const VirtualBoard& board, const DeviceInfo& device) {
        // DEVNAME is the node's path below /dev: "pts/N".
        boards_.AddOther({.tty = "ttyUSB0",
                          .devName = board.PtyPath().substr(std::string("/dev/").size()),
                          .serial = DeviceSerialNumber[1],
                          .product = device.name});
    }

private:
    FtdiBoards boards_;
};

struct LostLineRun {
    TempDir dir;
    VirtualBoard board;
    LosingHost host;
    std::unique_ptr<UsbAdapter> adapter;

    explicit LostLineRun(const LostLineCase& c)
        : board("mega88", c.silentAt > 0 ? std::vector<std::string>{"--silent-at", std::to_string(c.silentAt)}
                                         : std::vector<std::string>{}),
          host(board) {
        host.loseWhenSilent = c.loseAtProgress < 0;
        host.loseAtProgress = c.loseAtProgress;
        if (c.usb) {
            adapter = std::make_unique<UsbAdapter>(board, DeviceTable[1]);
            host.SelectEntry(DeviceTable[1].name);
        } else {
            host.SelectEntry(board.PtyPath());
        }
    }

    void Start(const LostLineCase& c) {
        PerformRun(host, {c.run, dir.Write("image.hex", IntelHex(c.bytes)), c.erase, {0, 3}});
    }

    void ExpectEndedAfterTheLoss(const char* name) {
        const auto ended = std::chrono::steady_clock::now();
        ASSERT_TRUE(host.Lost()) << "the run ended before the line went";
        for (MessageIcon icon : host.icons) EXPECT_NE(icon, MessageIcon::Information);
        // At most the tick of the pass that saw the hang-up, in virtual time,
        // and a bound in real time far below the 3 s countdown.
        EXPECT_LE(host.ticks - host.ticksAtLoss, 1);
        const auto ms = std::chrono::duration<double, std::milli>(ended - host.lostAt).count();
        EXPECT_LT(ms, 500.0);
        std::cout << name << ": hang-up to end of run " << ms << " ms\n";
        EXPECT_TRUE(host.windowEnabled);
        EXPECT_EQ(host.m_bBusy, 0);
        EXPECT_EQ(host.m_link.Kind(), LINK_NONE);
        for (const TestHost::Progress& p : host.progresses) EXPECT_TRUE(p.destroyed);
    }
};

class LostLine : public ::testing::TestWithParam<LostLineCase> {};

// Reply bytes from 1: the identity takes 1 to 10. A plain page of the mega88
// is acknowledged at 11 and 12 and answered at 13; a masked page is ready at
// 11, acknowledged at 12 and 13; an EEPROM block is acknowledged at 11 (a
// masked one is ready at 11 and acknowledged at 12).
const LostLineCase kCases[] = {
    {"IdentityAwaited", RunKind::Flash, ERASE_PAGE, Bytes(0, 64), 1, -1, {"line 289: 受信エラー(5)"}},
    {"FlashPieceAcknowledgementAwaited", RunKind::Flash, ERASE_PAGE, Bytes(0, 64), 11, -1,
     {"line 289: 受信エラー(5)", "通信エラー(2-00)"}},
    {"FlashPageResultAwaited", RunKind::Flash, ERASE_PAGE, Bytes(0, 64), 13, -1, {"line 289: 受信エラー(5)", "通信エラー(4-00)"}},
    {"FlashMaskedPageReadyAwaited", RunKind::Flash, ERASE_OVERWRITE, Bytes(3, 1), 11, -1,
     {"line 289: 受信エラー(5)", "通信エラー(1-00)"}},
    {"FlashMaskedPageBetweenItsPieces", RunKind::Flash, ERASE_OVERWRITE, Bytes(3, 1), 12, -1,
     {"line 289: 受信エラー(5)", "通信エラー(2-00)"}},
    {"FlashBetweenPages", RunKind::Flash, ERASE_PAGE, Bytes(0, 128), 0, 0x00, {"line 261: 送信エラー(5)", "通信エラー(1)"}},
    {"FlashBetweenErases", RunKind::Flash, ERASE_FULL, Bytes(0, 64), 0, 0x80, {"line 261: 送信エラー(5)", "通信エラー(C)"}},
    {"EepromMaskedBlockAcknowledgementAwaited", RunKind::Eeprom, ERASE_OVERWRITE, Bytes(2, 1), 12, -1,
     {"line 289: 受信エラー(5)", "通信エラー(6-00)"}},
    {"EepromBlockResultAwaited", RunKind::Eeprom, ERASE_OVERWRITE, Bytes(0, 16), 12, -1,
     {"line 289: 受信エラー(5)", "通信エラー(8-00)"}},
    {"EepromBetweenBlocks", RunKind::Eeprom, ERASE_OVERWRITE, Bytes(0, 32), 0, 0x00,
     {"line 261: 送信エラー(5)", "通信エラー(5)"}},
    {"SwitchPortSettingAwaited", RunKind::SwitchPort, ERASE_OVERWRITE, {}, 11, -1, {"line 289: 受信エラー(5)"}},
    {"UsbFlashBetweenPages", RunKind::Flash, ERASE_PAGE, Bytes(0, 128), 0, 0x00,
     {"line 247: ドライバ呼び出しエラー(4)", "通信エラー(1)"}, true},
    // The layer's queue query fails once the adapter is gone: one box for the wait.
    {"UsbFlashPieceAcknowledgementAwaited", RunKind::Flash, ERASE_PAGE, Bytes(0, 64), 11, -1,
     {"line 343: ドライバ呼び出しエラー(4)", "通信エラー(2-00)"}, true},
};

}  // namespace

TEST_P(LostLine, RunEndsWithTheFailingStepReported) {
    const LostLineCase& c = GetParam();
    LostLineRun run(c);
    run.Start(c);
    run.ExpectEndedAfterTheLoss(c.name);
    EXPECT_EQ(run.host.messages, c.messages);
    ASSERT_FALSE(run.host.icons.empty());
    EXPECT_EQ(run.host.icons.front(), MessageIcon::Error) << "the link's own report";
}

INSTANTIATE_TEST_SUITE_P(Pty, LostLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LostLineCase>& info) { return info.param.name; });
