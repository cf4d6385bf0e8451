/*
 * Tests the Linux layer behind the FT_ calls against fake boards whose serial ports are ptys. The
 * fixture's FtdiBoards supplies the devices; a test adds boards, opens one by description or
 * serial number, works through the handle, and checks the effect at the board's end through its
 * PtyPair. A handle is good from FT_OpenEx until a successful FT_Close, and later calls on it must
 * answer FT_INVALID_HANDLE. Many out parameters start with a marker value, so that a test can tell
 * whether the call wrote them.
 */
#include "link/ftd2xx.h"

#include <cstring>
#include <stdexcept>
#include <termios.h>

#include <gtest/gtest.h>

#include "tests/support/ftdi/Ftd2xxSeam.h"
#include "tests/support/ftdi/FtdiBoards.h"

namespace {

// With FT_LIST_BY_INDEX the pointer argument carries the index itself, not the address of one.
void* Index(uintptr_t i) { return reinterpret_cast<void*>(i); }

// The 'x' fill leaves no stray zero in the buffer, so the terminating NUL has to come from the
// call. A failure gives an empty string, which is why callers check the status as well.
std::string Listed(uintptr_t index, uint32_t field, FT_STATUS* status) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    *status = FT_ListDevices(Index(index), buffer, FT_LIST_BY_INDEX | field);
    return *status == FT_OK ? std::string(buffer) : std::string();
}

// Opens by description; fails the test when it cannot.
FT_HANDLE Open(const char* description) {
    FT_HANDLE handle = nullptr;
    // EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value. After a failure the test goes on with whatever the handle holds.
    EXPECT_EQ(FT_OpenEx(const_cast<char*>(description), FT_OPEN_BY_DESCRIPTION, &handle), FT_OK) << description;
    return handle;
}

// Polls the queue until `count` bytes wait there (each pass after the port
// became readable again).
uint32_t WaitQueue(FT_HANDLE handle, uint32_t count) {
    uint32_t waiting = 0;
    // The bytes may arrive in several pieces, so the count is asked again after each wake-up. The
    // loop also ends when the status call fails or the wait reports nothing readable; callers
    // therefore compare the returned count.
    while (FT_GetQueueStatus(handle, &waiting) == FT_OK && waiting < count && WaitReadable(ftd2xx::PollFd(handle))) {
    }
    return waiting;
}

class Ftd2xxTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so boards added in one test are not
    // carried into the next through this member.
    FtdiBoards boards;
};

TEST_F(Ftd2xxTest, ListsSerialNumbersAndDescriptionsByIndexInTtyOrder) {
    // Added out of order, and with 12 among them: sorting the names as text would put ttyUSB12
    // before ttyUSB3, while the expected order is by number.
    boards.Add("SER-USB3", "Board three", 3);
    boards.Add("SER-USB1", "Board one", 1);
    boards.Add("SER-USB12", "Board twelve", 12);
    // An adapter with another driver and vendor. Its ttyUSB0 would take index 0 and shift the rest
    // if it were counted.
    boards.AddOther({.tty = "ttyUSB0", .devName = "ttyUSB0", .driver = "cp210x", .idVendor = "10c4",
                     .serial = "NOT-FTDI", .product = "CP2102"});

    const struct {
        uintptr_t index;
        const char* serial;
        const char* description;
    } cases[] = {{0, "SER-USB1", "Board one"}, {1, "SER-USB3", "Board three"}, {2, "SER-USB12", "Board twelve"}};
    for (const auto& c : cases) {
        FT_STATUS status = FT_OTHER_ERROR;
        EXPECT_EQ(Listed(c.index, FT_OPEN_BY_SERIAL_NUMBER, &status), c.serial);
        EXPECT_EQ(status, FT_OK);
        EXPECT_EQ(Listed(c.index, FT_OPEN_BY_DESCRIPTION, &status), c.description);
        EXPECT_EQ(status, FT_OK);
    }
    FT_STATUS status = FT_OK;
    // Three FTDI boards fill indexes 0 to 2, so 3 is the first one past the end.
    Listed(3, FT_OPEN_BY_SERIAL_NUMBER, &status);
    EXPECT_EQ(status, FT_DEVICE_NOT_FOUND);
}

TEST_F(Ftd2xxTest, ListingCutsLongStringsToTheBuffer) {
    const std::string longName(100, 'D');
    boards.Add("S", longName);
    FT_STATUS status = FT_OTHER_ERROR;
    // The 64-byte buffer holds 63 characters and the NUL; a longer string is cut and still
    // reported as FT_OK.
    EXPECT_EQ(Listed(0, FT_OPEN_BY_DESCRIPTION, &status), longName.substr(0, 63));
    EXPECT_EQ(status, FT_OK);
}

TEST_F(Ftd2xxTest, ListingRejectsWhatItDoesNotOffer) {
    boards.Add("S", "P");
    char buffer[64];
    // In turn: no buffer, no by-index flag, an unsupported field, and no field at all. A board is
    // present, so the answer cannot come from an empty list.
    EXPECT_EQ(FT_ListDevices(Index(0), nullptr, FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_ListDevices(Index(0), buffer, FT_OPEN_BY_SERIAL_NUMBER), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_ListDevices(Index(0), buffer, FT_LIST_BY_INDEX | 4), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_ListDevices(Index(0), buffer, FT_LIST_BY_INDEX), FT_INVALID_PARAMETER);
}

TEST_F(Ftd2xxTest, OpensTheMatchingDeviceBySerialNumberOrDescription) {
    PtyPair& mega88 = boards.Add("ZQKV0088", "ZQ-KV mega88");
    PtyPair& mega168 = boards.Add("ZQKV0168", "ZQ-KV mega168");

    // The first case wants the board added second, so a layer that simply opened the first device
    // would fail.
    const struct {
        const char* key;
        uint32_t by;
        PtyPair* board;
    } cases[] = {
        {"ZQ-KV mega168", FT_OPEN_BY_DESCRIPTION, &mega168},
        {"ZQKV0088", FT_OPEN_BY_SERIAL_NUMBER, &mega88},
        {"ZQ-KV mega88", FT_OPEN_BY_DESCRIPTION, &mega88},
    };
    for (const auto& c : cases) {
        FT_HANDLE handle = nullptr;
        ASSERT_EQ(FT_OpenEx(const_cast<char*>(c.key), c.by, &handle), FT_OK) << c.key;
        const uint8_t probe[] = {'*', 'B'};
        uint32_t written = 0;
        ASSERT_EQ(FT_Write(handle, probe, sizeof probe, &written), FT_OK);
        EXPECT_EQ(written, 2u);
        // The bytes arriving at this board's end of the pty prove which device was opened; FT_OK
        // alone would not.
        EXPECT_EQ(c.board->Receive(2), (std::vector<uint8_t>{'*', 'B'})) << c.key;
        EXPECT_EQ(FT_Close(handle), FT_OK);
    }
}

TEST_F(Ftd2xxTest, OpenFailuresLeaveTheHandleAlone) {
    boards.Add("ZQKV0088", "ZQ-KV mega88");
    boards.AddUnopenable("GONE0001", "Unplugged board");
    // An arbitrary non-null value that is only compared, to show that a failed open writes no
    // handle.
    FT_HANDLE sentinel = reinterpret_cast<FT_HANDLE>(uintptr_t{0x1234});

    // A description must match whole and with case: "ZQ-KV mega8" is only the beginning of the
    // attached board's. A board that is listed but does not open gets its own status, distinct
    // from one that is not found.
    const struct {
        const char* key;
        uint32_t by;
        FT_STATUS status;
    } cases[] = {
        {"ZQ-KV mega8", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},
        {"zq-kv mega88", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},
        {"ZQ-KV mega88", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND},
        {"Unplugged board", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_OPENED},
        {"ZQ-KV mega88", 4, FT_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        FT_HANDLE handle = sentinel;
        EXPECT_EQ(FT_OpenEx(const_cast<char*>(c.key), c.by, &handle), c.status) << c.key;
        EXPECT_EQ(handle, sentinel);
    }
    FT_HANDLE handle = sentinel;
    EXPECT_EQ(FT_OpenEx(nullptr, FT_OPEN_BY_DESCRIPTION, &handle), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_OpenEx(const_cast<char*>("ZQ-KV mega88"), FT_OPEN_BY_DESCRIPTION, nullptr), FT_INVALID_PARAMETER);
}

TEST_F(Ftd2xxTest, SetUpCallsConfigureTheTty) {
    boards.Add("ZQKV0328", "ZQ-KV mega328");
    FT_HANDLE handle = Open("ZQ-KV mega328");
    // Starts from another speed, so that the 19200 read back below must come from the later call.
    ASSERT_EQ(FT_SetBaudRate(handle, 9600), FT_OK);

    EXPECT_EQ(FT_SetLatencyTimer(handle, 2), FT_OK);
    EXPECT_EQ(FT_SetFlowControl(handle, FT_FLOW_NONE, 0, 0), FT_OK);
    EXPECT_EQ(FT_SetBaudRate(handle, 19200), FT_OK);
    EXPECT_EQ(FT_SetDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_2, FT_PARITY_NONE), FT_OK);
    EXPECT_EQ(FT_SetDtr(handle), FT_OK) << "a pty has no modem lines; that is no failure";

    termios tio{};
    // Reads the settings back from the tty itself: 19200 baud, 8 data bits, two stop bits, no
    // parity and no RTS/CTS.
    ASSERT_EQ(tcgetattr(ftd2xx::PollFd(handle), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B19200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(tio.c_cflag & (PARENB | CRTSCTS), 0u);
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

TEST_F(Ftd2xxTest, SettingsTheLayerDoesNotOfferAreInvalidParameters) {
    boards.Add("ZQKV0328", "ZQ-KV mega328");
    FT_HANDLE handle = Open("ZQ-KV mega328");
    // The calls run while the table is being filled, all on the same open handle; the loop below
    // only compares the collected statuses.
    const struct {
        const char* call;
        FT_STATUS status;
    } cases[] = {
        {"latency 0", FT_SetLatencyTimer(handle, 0)},
        {"RTS/CTS", FT_SetFlowControl(handle, 0x0100, 0, 0)},
        {"XON/XOFF", FT_SetFlowControl(handle, 0x0400, 0x11, 0x13)},
        {"12345 baud", FT_SetBaudRate(handle, 12345)},
        {"9 bits", FT_SetDataCharacteristics(handle, 9, FT_STOP_BITS_1, FT_PARITY_NONE)},
        {"1.5 stop bits", FT_SetDataCharacteristics(handle, FT_BITS_8, 1, FT_PARITY_NONE)},
        {"mark parity", FT_SetDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.status, FT_INVALID_PARAMETER) << c.call;
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

TEST_F(Ftd2xxTest, QueueStatusCountsArrivedBytesAndReadNeverWaitsForMore) {
    PtyPair& board = boards.Add("ZQKV0128", "ZQ-KV mega128");
    FT_HANDLE handle = Open("ZQ-KV mega128");
    uint8_t buffer[64] = {};
    // Starts at 99 so that the 0 must have been written by FT_Read. An empty queue is FT_OK with
    // no bytes, not an error.
    uint32_t read = 99;
    ASSERT_EQ(FT_Read(handle, buffer, 16, &read), FT_OK);
    EXPECT_EQ(read, 0u);

    board.Send(Sequence(40));
    // Waits for all 40 bytes, since the counts below depend on it: 16 are read, 24 stay queued,
    // and the next read asks for 64 but gets just those 24.
    ASSERT_EQ(WaitQueue(handle, 40), 40u);
    ASSERT_EQ(FT_Read(handle, buffer, 16, &read), FT_OK);
    EXPECT_EQ(read, 16u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 16), Sequence(16));
    uint32_t waiting = 0;
    ASSERT_EQ(FT_GetQueueStatus(handle, &waiting), FT_OK);
    EXPECT_EQ(waiting, 24u);
    ASSERT_EQ(FT_Read(handle, buffer, sizeof buffer, &read), FT_OK);
    EXPECT_EQ(read, 24u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 24), Sequence(24, 16));
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

TEST_F(Ftd2xxTest, WriteToAVanishedBoardIsAnIoError) {
    PtyPair& board = boards.Add("ZQKV0088", "ZQ-KV mega88");
    FT_HANDLE handle = Open("ZQ-KV mega88");
    // Closing the master end stands for pulling the board out while its handle is still open.
    board.CloseMaster();
    const uint8_t byte = 0x2A;
    uint32_t written = 99;
    EXPECT_EQ(FT_Write(handle, &byte, 1, &written), FT_IO_ERROR);
    EXPECT_EQ(written, 0u);
    // The I/O error does not end the handle's life; it still has to be closed, and closing
    // succeeds.
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

TEST_F(Ftd2xxTest, ClosedAndForeignHandlesAreInvalid) {
    PtyPair& board = boards.Add("ZQKV0088", "ZQ-KV mega88");
    FT_HANDLE handle = Open("ZQ-KV mega88");
    EXPECT_TRUE(board.SlaveIsOpen());
    ASSERT_EQ(FT_Close(handle), FT_OK);
    EXPECT_FALSE(board.SlaveIsOpen());

    int local = 0;
    // A handle already closed, a null one, and the address of a local variable that FT_OpenEx
    // never returned.
    for (FT_HANDLE h : {handle, FT_HANDLE{nullptr}, static_cast<FT_HANDLE>(&local)}) {
        uint8_t byte = 0;
        uint32_t count = 0;
        EXPECT_EQ(FT_SetLatencyTimer(h, 2), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_SetFlowControl(h, FT_FLOW_NONE, 0, 0), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_SetBaudRate(h, 19200), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_SetDtr(h), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_Write(h, &byte, 1, &count), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_GetQueueStatus(h, &count), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_Read(h, &byte, 1, &count), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_Close(h), FT_INVALID_HANDLE);
        EXPECT_EQ(ftd2xx::PollFd(h), -1);
    }
}

TEST_F(Ftd2xxTest, AnInjectedStatusAnswersTheNextCallOnly) {
    PtyPair& board = boards.Add("ZQKV0088", "ZQ-KV mega88");
    FT_HANDLE handle = nullptr;
    // The injected status replaces the call's work as well as its answer: no handle is written and
    // the port stays closed.
    ftd2xx_test::FailNext("FT_OpenEx", FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(FT_OpenEx(const_cast<char*>("ZQ-KV mega88"), FT_OPEN_BY_DESCRIPTION, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(board.SlaveIsOpen());

    handle = Open("ZQ-KV mega88");
    ftd2xx_test::FailNext("FT_SetBaudRate", FT_IO_ERROR);
    EXPECT_EQ(FT_SetBaudRate(handle, 19200), FT_IO_ERROR);
    EXPECT_EQ(FT_SetBaudRate(handle, 19200), FT_OK);

    ftd2xx_test::FailNext("FT_Close", FT_IO_ERROR);
    EXPECT_EQ(FT_Close(handle), FT_IO_ERROR);
    EXPECT_TRUE(board.SlaveIsOpen()) << "a failed close keeps the device";
    // The failed close left the handle valid, so the second close is the one that releases the
    // port.
    EXPECT_EQ(FT_Close(handle), FT_OK);

    // An unknown function name throws, so a misspelt one cannot leave a test running without its
    // injected failure.
    EXPECT_THROW(ftd2xx_test::FailNext("FT_SetBaud", FT_IO_ERROR), std::invalid_argument);
}

TEST_F(Ftd2xxTest, RecordsTheCallsWhileAsked) {
    boards.Add("ZQKV0088", "ZQ-KV mega88");
    // Opened before recording starts, so FT_OpenEx is missing from the log.
    FT_HANDLE handle = Open("ZQ-KV mega88");
    ftd2xx_test::RecordCalls(true);
    EXPECT_EQ(FT_SetDtr(handle), FT_OK);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    ftd2xx_test::RecordCalls(false);
    // Made after recording stopped, so it is not logged; the calls recorded earlier can still be
    // read.
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
    EXPECT_EQ(ftd2xx_test::Calls(), (std::vector<std::string>{"FT_SetDtr", "FT_Close"}));
}

}  // namespace
