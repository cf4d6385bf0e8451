/*
 * Exercises the link over the FTD2XX driver interface, with boards that are pseudo-terminals
 * registered under a serial number and a description. The ftd2xx_test functions log the driver
 * calls and make a chosen call fail, so the tests can check both the order of calls and the
 * handling of an error status. Unlike a serial port, a board that fails to open is reported
 * through the sink at once. Received bytes stay in the driver until Read takes them, and
 * PollReceive only asks how many are waiting.
 */
#include "link/CommLink.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/ftdi/Ftd2xxSeam.h"
#include "tests/support/ftdi/FtdiBoards.h"
#include "tests/link/LinkSteps.h"
#include "tests/support/RecordingSink.h"

namespace {

// The order is part of the check. The set-up failure test also compares against the first entries
// of this list, so a new call has to go in at its true place.
const std::vector<std::string> kOpenAndSetUp = {
    "FT_OpenEx",      "FT_SetLatencyTimer",        "FT_SetFlowControl",
    "FT_SetBaudRate", "FT_SetDataCharacteristics", "FT_SetDtr",
};

// The first argument is the number printed in the message, the second the driver status in
// decimal; FT_IO_ERROR, for one, comes out as (4).
RecordedMessage DriverError(int line, FT_STATUS status) {
    return {"line " + std::to_string(line) + ": ドライバ呼び出しエラー(" + std::to_string(status) + ")",
            MessageIcon::Error};
}

class CommLinkFtdiTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so boards has to stand before board,
    // which refers to an entry made in it.
    CommLinkFtdiTest() : board(boards.Add("ZQKV0088", "ZQ-KV mega88")) {}

    // Finds the board by its description, not by its serial number. It may be called again in the
    // same test, after a Close or over another open carrier.
    void Open() {
        ASSERT_EQ(link.OpenFtdi("ZQ-KV mega88"), 1);
        ASSERT_EQ(link.Kind(), LINK_FTDI);
    }

    FtdiBoards boards;
    PtyPair& board;
    RecordingSink sink;
    CCommLink link{sink};
};

TEST_F(CommLinkFtdiTest, OpenFindsTheBoardByDescriptionAndSetsItUp) {
    // Starts a fresh log, so it has to come before the open whose calls are compared.
    ftd2xx_test::RecordCalls(true);
    Open();
    EXPECT_EQ(ftd2xx_test::Calls(), kOpenAndSetUp);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(board.SlaveIsOpen());
    EXPECT_EQ(link.DevicePath(), board.SlavePath()) << "the board's tty";

    termios tio{};
    ASSERT_EQ(tcgetattr(link.PollFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B19200);
    // Of the masked bits only CS8 may be set: eight data bits, no parity, one stop bit and no
    // RTS/CTS. The next check rules out XON/XOFF as well.
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(CommLinkFtdiTest, AnUnknownDescriptionIsNotRecognised) {
    // The board is opened first to show that a failed open also drops what was open: the kind goes
    // back to LINK_NONE and the path is emptied.
    Open();
    EXPECT_EQ(link.OpenFtdi("ZQ-KV mega168"), 0);
    EXPECT_EQ(link.Kind(), LINK_NONE);
    EXPECT_EQ(link.DevicePath(), "");
    EXPECT_EQ(sink.messages,
              (std::vector<RecordedMessage>{
                  {"デバイスが認識できません。\n\nZQ-KV mega168: デバイスが存在しません(取り外されましたか?)。",
                   MessageIcon::Error}}));
}

// What holds the board's tty: another link (its lock), or a program that set
// TIOCEXCL and took no lock. The kernel lets root pass the second (the tests
// run as root); the board's open refuses it all the same and leaves the
// program its exclusive mode.
TEST_F(CommLinkFtdiTest, ABoardThatIsInUseIsNotRecognisedAndTheReasonSaysSo) {
    for (const bool exclusiveMode : {false, true}) {
        SCOPED_TRACE(exclusiveMode ? "TIOCEXCL" : "another link");
        // Made anew in each round, so that its lock cannot reach into the next one. It is opened
        // only in the round that tests the lock.
        CCommLink first{sink};
        const int other = exclusiveMode ? open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY) : -1;
        if (exclusiveMode)
            ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
        else
            ASSERT_EQ(first.OpenFtdi("ZQ-KV mega88"), 1);
        ftd2xx_test::RecordCalls(true);
        EXPECT_EQ(link.OpenFtdi("ZQ-KV mega88"), 0);
        EXPECT_EQ(link.Kind(), LINK_NONE);
        EXPECT_EQ(ftd2xx_test::Calls(), std::vector<std::string>{"FT_OpenEx"}) << "nothing is set up or sent";
        // The holder is this very process, which the reason does not name.
        EXPECT_EQ(sink.messages, (std::vector<RecordedMessage>{
                                     {"デバイスが認識できません。\n\n" + board.SlavePath() +
                                          ": 別のプログラムがこのポートを使用しています。",
                                      MessageIcon::Error}}));
        // Emptied so that the next round again compares against a single message.
        sink.messages.clear();

        if (exclusiveMode) {
            int exclusive = 0;
            EXPECT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
            // The refused open must not have cleared the flag on its way out.
            EXPECT_EQ(exclusive, 1) << "still the program's";
            // A pty's slave keeps the flag while the pair lives: the program clears it.
            ASSERT_EQ(ioctl(other, TIOCNXCL), 0);
            close(other);
        } else {
            first.Close();
        }
        // The same open now succeeds, which ties the refusal to the holder and not to the board.
        EXPECT_EQ(link.OpenFtdi("ZQ-KV mega88"), 1) << "released when the holder let go";
        // Without this the link itself would hold the board when the next round begins.
        link.Close();
    }
}

// The name asked for is nine characters longer than the board's 62, yet it matches: what follows
// the 62nd character is not compared.
TEST_F(CommLinkFtdiTest, ADescriptionCountsUpTo62Characters) {
    const std::string name62(62, 'L');
    PtyPair& longBoard = boards.Add("LONG0001", name62);
    EXPECT_EQ(link.OpenFtdi(name62 + "-and-more"), 1);
    EXPECT_TRUE(longBoard.SlaveIsOpen());
}

// A failure after FT_OpenEx differs from a failed FT_OpenEx: the call returns 0, but the kind is
// LINK_FTDI and the device is held, so the caller still has to close it.
TEST_F(CommLinkFtdiTest, ASetUpFailureNamesItsStepAndLeavesTheDeviceOpenForClose) {
    // The step is the number in the message; the latency timer and the flow control share step 2.
    // callsMade includes FT_OpenEx and the failing call, so a failure in FT_SetBaudRate gives 4:
    // open, latency, flow control and baud rate.
    const struct {
        const char* function;
        int step;
        size_t callsMade;  // of kOpenAndSetUp
    } cases[] = {
        {"FT_SetLatencyTimer", 2, 2},        {"FT_SetFlowControl", 2, 3}, {"FT_SetBaudRate", 3, 4},
        {"FT_SetDataCharacteristics", 4, 5}, {"FT_SetDtr", 5, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        sink.messages.clear();
        ftd2xx_test::RecordCalls(true);
        ftd2xx_test::FailNext(c.function, FT_IO_ERROR);

        EXPECT_EQ(link.OpenFtdi("ZQ-KV mega88"), 0);
        EXPECT_EQ(sink.messages,
                  (std::vector<RecordedMessage>{{"line 107(" + std::to_string(c.step) + "): ドライバ呼び出しエラー(4)",
                                                 MessageIcon::Error}}));
        EXPECT_EQ(link.Kind(), LINK_FTDI);
        EXPECT_TRUE(board.SlaveIsOpen());
        std::vector<std::string> expected(kOpenAndSetUp.begin(), kOpenAndSetUp.begin() + c.callsMade);
        EXPECT_EQ(ftd2xx_test::Calls(), expected) << "set-up stops at the first failure";

        EXPECT_EQ(link.Close(), 1);
        // The log is still running after the failed open, so its last entry shows that Close
        // reached the driver.
        EXPECT_EQ(ftd2xx_test::Calls().back(), "FT_Close");
        EXPECT_FALSE(board.SlaveIsOpen());
    }
}

TEST_F(CommLinkFtdiTest, WriteSendsTheBytesOrReportsTheDriverStatus) {
    Open();
    ExpectIdentifyArrives(link, board);
    EXPECT_TRUE(sink.messages.empty());

    // Armed only now, since the failure hits the next FT_Write and the exchange above would have
    // used it up.
    ftd2xx_test::FailNext("FT_Write", FT_IO_ERROR);
    const uint8_t byte = 0x2A;
    uint32_t written = 0;
    EXPECT_EQ(link.Write(&byte, 1, &written), 0);
    EXPECT_EQ(sink.messages, (std::vector<RecordedMessage>{DriverError(247, FT_IO_ERROR)}));
    EXPECT_EQ(link.Kind(), LINK_FTDI);
}

// The board really goes away here, with no injected status, and the message is the same as for an
// injected FT_IO_ERROR.
TEST_F(CommLinkFtdiTest, AWriteToAVanishedBoardIsADriverError) {
    Open();
    uint32_t written = 77;
    EXPECT_EQ(WriteAfterBoardLeft(link, board, &written), 0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(sink.messages, (std::vector<RecordedMessage>{DriverError(247, FT_IO_ERROR)}));
}

// Of 40 bytes the first Read takes 16, and a poll then counts the 24 left in the driver. The
// second Read asks for 64 and gets those 24, starting at value 16.
TEST_F(CommLinkFtdiTest, ReadTakesAtMostWhatWasAskedAndLeavesTheRestInTheDriver) {
    Open();
    uint8_t dest[64] = {};
    uint32_t read = 77;
    ASSERT_EQ(link.Read(dest, 16, &read), 1);
    EXPECT_EQ(read, 0u) << "nothing has arrived yet";

    board.Send(Sequence(40));
    ASSERT_EQ(PollUntil(link, 40), 40u);
    ASSERT_EQ(link.Read(dest, 16, &read), 1);
    EXPECT_EQ(read, 16u);
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + 16), Sequence(16));
    EXPECT_EQ(PollUntil(link, 24), 24u);
    ASSERT_EQ(link.Read(dest, sizeof dest, &read), 1);
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + read), Sequence(24, 16));
    EXPECT_TRUE(sink.messages.empty());
}

// Read first asks the driver how much is waiting and then fetches it, so the two injected failures
// hit the two steps in turn. Neither marks the line as lost, which only a failing poll does, and
// the third Read still gets all four bytes.
TEST_F(CommLinkFtdiTest, DriverFailuresWhileReadingAreReportedAndTheLinkStaysOpen) {
    Open();
    board.Send(Sequence(4));
    ASSERT_EQ(PollUntil(link, 4), 4u);
    uint8_t dest[16];

    uint32_t read = 77;
    ftd2xx_test::FailNext("FT_GetQueueStatus", FT_IO_ERROR);
    EXPECT_EQ(link.Read(dest, 16, &read), 0);
    EXPECT_EQ(read, 77u) << "the out count is not written";

    ftd2xx_test::FailNext("FT_Read", FT_OTHER_ERROR);
    EXPECT_EQ(link.Read(dest, 16, &read), 0);
    EXPECT_EQ(sink.messages,
              (std::vector<RecordedMessage>{DriverError(343, FT_IO_ERROR), DriverError(289, FT_OTHER_ERROR)}));
    EXPECT_EQ(link.Kind(), LINK_FTDI);
    EXPECT_FALSE(link.LineLost());
    ASSERT_EQ(link.Read(dest, 16, &read), 1);
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + read), Sequence(4)) << "no byte was lost";
}

// In a poll the same failing query means a lost line. The first pass reports it, and the later
// ones return without calling the driver until Close clears the state.
TEST_F(CommLinkFtdiTest, AFailingQueueQueryInAPollIsALostLineReportedOnce) {
    // The two rows expect different statuses, which shows that the message carries what the driver
    // returned and not a fixed code.
    const struct {
        const char* how;
        bool unplug;  // the board really goes; otherwise the status is injected
        FT_STATUS status;
    } cases[] = {{"unplugged", true, FT_IO_ERROR}, {"injected", false, FT_INVALID_HANDLE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        sink.messages.clear();
        // Each round has a board of its own, as the unplugged one cannot be used again.
        PtyPair& other = boards.Add(std::string("ZQKV01") + (c.unplug ? "68" : "28"), c.unplug ? "U" : "I");
        ASSERT_EQ(link.OpenFtdi(c.unplug ? "U" : "I"), 1);
        uint32_t available = 3;
        if (c.unplug)
            other.CloseMaster();
        else
            ftd2xx_test::FailNext("FT_GetQueueStatus", c.status);
        // Started after the open, so that the log holds the calls of the three passes alone. The
        // failure armed above stays armed.
        ftd2xx_test::RecordCalls(true);
        for (int pass = 0; pass < 3; ++pass) {
            link.PollReceive(&available);
            EXPECT_EQ(available, 3u) << "the count keeps its value";
            EXPECT_TRUE(link.LineLost());
        }
        EXPECT_EQ(ftd2xx_test::Calls(), std::vector<std::string>{"FT_GetQueueStatus"}) << "one query, then none";
        EXPECT_EQ(sink.messages, (std::vector<RecordedMessage>{DriverError(343, c.status)}));
        EXPECT_EQ(link.Kind(), LINK_FTDI);
        EXPECT_EQ(link.Close(), 1);
        EXPECT_FALSE(link.LineLost());
    }
}

// An open takes the place of whatever carrier was open before it, which is
// released; the link reports the new carrier and its device.
TEST_F(CommLinkFtdiTest, OpeningTheOtherCarrierReleasesTheOneThatWasOpen) {
    PtyPair port;
    Open();
    ASSERT_EQ(link.OpenComPort(port.SlavePath()), 1);
    EXPECT_FALSE(board.SlaveIsOpen()) << "the board is released";
    EXPECT_EQ(link.Kind(), LINK_COM);
    EXPECT_EQ(link.DevicePath(), port.SlavePath());

    // The way back, again without a Close: this time the serial port has to be released by the
    // board's open.
    Open();
    EXPECT_FALSE(port.SlaveIsOpen()) << "the port is released";
    EXPECT_TRUE(board.SlaveIsOpen());
    EXPECT_EQ(link.DevicePath(), board.SlavePath());
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(CommLinkFtdiTest, CloseReleasesTheDeviceAndReportsTheDriverStatus) {
    Open();
    EXPECT_EQ(link.Close(), 1);
    EXPECT_EQ(link.Kind(), LINK_NONE);
    EXPECT_EQ(link.PollFd(), -1);
    EXPECT_FALSE(board.SlaveIsOpen());
    EXPECT_EQ(link.Close(), 1) << "closing a closed link";

    Open();
    // The driver's failure is passed on as a result of 0, but the link lets go all the same: its
    // kind is LINK_NONE afterwards, and no message is shown.
    ftd2xx_test::FailNext("FT_Close", FT_IO_ERROR);
    EXPECT_EQ(link.Close(), 0);
    EXPECT_EQ(link.Kind(), LINK_NONE);
    EXPECT_TRUE(sink.messages.empty()) << "Close shows nothing";
}

}  // namespace
