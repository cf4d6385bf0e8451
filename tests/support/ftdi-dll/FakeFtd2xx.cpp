// A stand-in for the chip maker's ftd2xx.dll, for the Windows tests: the
// boards that TAVRIN_FAKE_FTDI names, each served over a COM port.
//
//   TAVRIN_FAKE_FTDI=ZQKV0328=ZQ-KV mega328=COM3;ZQKV0088=ZQ-KV mega88=COM4
//
// Device n is the n-th entry: its chip's serial number, its description and
// the COM port behind it (FakeFtdiBoards.h sets it). The variable is read at
// every FT_ListDevices and FT_OpenEx, so a test may change it between calls.
// Only what the program's loader (link/ftd2xxWindows.cpp) calls is here,
// with the types it calls them with; ftd2xx.def exports them under the
// library's names.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "link/ftd2xx.h"
#include "tests/support/ftdi-dll/FakeFtdiBoards.h"

namespace {

struct Board {
    std::string serialNumber;
    std::string description;
    std::string port;  // "COM3"
};

// The boards the variable names now; nothing when it is malformed, which is
// said on standard error once per text.
std::optional<std::vector<Board>> Boards() {
    const char* name = FakeFtdiBoards::kVariable;
    std::string text(GetEnvironmentVariableA(name, nullptr, 0), '\0');
    text.resize(text.empty() ? 0 : GetEnvironmentVariableA(name, text.data(), static_cast<DWORD>(text.size())));
    std::vector<Board> boards;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        // The description may hold anything but '=' and ';'.
        const size_t first = entry.find('=');
        const size_t last = entry.rfind('=');
        Board board;
        if (first != std::string::npos && first != last)
            board = {entry.substr(0, first), entry.substr(first + 1, last - first - 1), entry.substr(last + 1)};
        if (board.serialNumber.empty() || board.description.empty() || board.port.rfind("COM", 0) != 0) {
            static std::string reported;
            if (reported != text) {
                std::fprintf(stderr, "fake ftd2xx.dll: TAVRIN_FAKE_FTDI entry '%s' is not SERIAL=DESCRIPTION=COMn\n",
                             entry.c_str());
                reported = text;
            }
            return std::nullopt;
        }
        boards.push_back(board);
    }
    return boards;
}

// An open device: the COM port behind it. Handles are checked against the
// open ones, as the library answers a stale one with FT_INVALID_HANDLE.
struct Device {
    HANDLE port;
};

std::mutex openLock;
std::set<Device*> openDevices;

Device* Find(FT_HANDLE handle) {
    const std::lock_guard<std::mutex> lock(openLock);
    const auto found = openDevices.find(static_cast<Device*>(handle));
    return found == openDevices.end() ? nullptr : *found;
}

// Changes the port's settings through `change`; FT_IO_ERROR when the port
// refuses them.
template <class Change>
FT_STATUS ChangeState(FT_HANDLE handle, Change change) {
    Device* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(device->port, &dcb)) return FT_IO_ERROR;
    change(dcb);
    dcb.fBinary = TRUE;  // the only mode Windows has
    return SetCommState(device->port, &dcb) ? FT_OK : FT_IO_ERROR;
}

}  // namespace

extern "C" {

FT_STATUS WINAPI FakeListDevices(void* arg1, void* arg2, DWORD flags) {
    const bool bySerialNumber = flags == (FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER);
    if (!arg2 || (!bySerialNumber && flags != (FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION)))
        return FT_INVALID_PARAMETER;
    const std::optional<std::vector<Board>> boards = Boards();
    if (!boards) return FT_OTHER_ERROR;
    const uintptr_t index = reinterpret_cast<uintptr_t>(arg1);
    if (index >= boards->size()) return FT_DEVICE_NOT_FOUND;
    const Board& board = (*boards)[index];
    const std::string& text = bySerialNumber ? board.serialNumber : board.description;
    // The caller's buffer holds 64 bytes.
    char* buffer = static_cast<char*>(arg2);
    const size_t length = text.copy(buffer, 63);
    buffer[length] = '\0';
    return FT_OK;
}

// A COM port has no latency timer: its reads return at once anyway. 0 is
// no latency.
FT_STATUS WINAPI FakeSetLatencyTimer(FT_HANDLE handle, UCHAR milliseconds) {
    if (!Find(handle)) return FT_INVALID_HANDLE;
    return milliseconds == 0 ? FT_INVALID_PARAMETER : FT_OK;
}

FT_STATUS WINAPI FakeSetFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR, UCHAR) {
    if (flowControl != FT_FLOW_NONE) return Find(handle) ? FT_INVALID_PARAMETER : FT_INVALID_HANDLE;
    return ChangeState(handle, [](DCB& dcb) {
        dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fOutX = dcb.fInX = FALSE;
    });
}

FT_STATUS WINAPI FakeSetBaudRate(FT_HANDLE handle, ULONG baudRate) {
    return ChangeState(handle, [&](DCB& dcb) { dcb.BaudRate = baudRate; });
}

FT_STATUS WINAPI FakeSetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity) {
    const bool valid = (wordLength == FT_BITS_7 || wordLength == FT_BITS_8) &&
                       (stopBits == FT_STOP_BITS_1 || stopBits == FT_STOP_BITS_2) &&
                       (parity == FT_PARITY_NONE || parity == FT_PARITY_ODD || parity == FT_PARITY_EVEN);
    if (!valid) return Find(handle) ? FT_INVALID_PARAMETER : FT_INVALID_HANDLE;
    return ChangeState(handle, [&](DCB& dcb) {
        dcb.ByteSize = wordLength;
        dcb.StopBits = stopBits == FT_STOP_BITS_1 ? ONESTOPBIT : TWOSTOPBITS;
        dcb.Parity = parity == FT_PARITY_NONE ? NOPARITY : parity == FT_PARITY_ODD ? ODDPARITY : EVENPARITY;
        dcb.fParity = parity != FT_PARITY_NONE;
    });
}

FT_STATUS WINAPI FakeSetDtr(FT_HANDLE handle) {
    Device* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    if (EscapeCommFunction(device->port, SETDTR)) return FT_OK;
    // A pseudo-terminal (Wine's COM port in the tests) has no modem lines
    // and refuses the call as not supported: there is no DTR to raise.
    return GetLastError() == ERROR_NOT_SUPPORTED ? FT_OK : FT_IO_ERROR;
}

FT_STATUS WINAPI FakeWrite(FT_HANDLE handle, void* buffer, DWORD count, DWORD* written) {
    Device* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    DWORD sent = 0;
    const BOOL ok = WriteFile(device->port, buffer, count, &sent, nullptr);
    if (written) *written = sent;
    return ok ? FT_OK : FT_IO_ERROR;
}

FT_STATUS WINAPI FakeGetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) {
    Device* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(device->port, &errors, &status)) return FT_IO_ERROR;
    if (rxBytes) *rxBytes = status.cbInQue;
    return FT_OK;
}

FT_STATUS WINAPI FakeRead(FT_HANDLE handle, void* buffer, DWORD count, DWORD* read) {
    Device* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    DWORD got = 0;
    const BOOL ok = ReadFile(device->port, buffer, count, &got, nullptr);
    if (read) *read = got;
    return ok ? FT_OK : FT_IO_ERROR;
}

FT_STATUS WINAPI FakeClose(FT_HANDLE handle) {
    Device* device = nullptr;
    {
        const std::lock_guard<std::mutex> lock(openLock);
        const auto found = openDevices.find(static_cast<Device*>(handle));
        if (found == openDevices.end()) return FT_INVALID_HANDLE;
        device = *found;
        openDevices.erase(found);
    }
    const BOOL closed = CloseHandle(device->port);
    delete device;
    return closed ? FT_OK : FT_IO_ERROR;
}

// Last: an open sets the port up through the calls above.
FT_STATUS WINAPI FakeOpenEx(void* arg, DWORD flags, FT_HANDLE* handle) {
    if (!arg || !handle || (flags != FT_OPEN_BY_SERIAL_NUMBER && flags != FT_OPEN_BY_DESCRIPTION))
        return FT_INVALID_PARAMETER;
    const std::optional<std::vector<Board>> boards = Boards();
    if (!boards) return FT_OTHER_ERROR;
    const char* wanted = static_cast<const char*>(arg);
    const Board* board = nullptr;
    for (const Board& candidate : *boards) {
        const std::string& name = flags == FT_OPEN_BY_SERIAL_NUMBER ? candidate.serialNumber : candidate.description;
        if (name == wanted) {
            board = &candidate;
            break;
        }
    }
    if (!board) return FT_DEVICE_NOT_FOUND;

    // \\.\COMn reaches every port number; share mode 0 holds it for this
    // process, as the driver holds an open chip.
    const std::string path = "\\\\.\\" + board->port;
    const HANDLE port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (port == INVALID_HANDLE_VALUE) return FT_DEVICE_NOT_OPENED;
    // Reads return at once with what has arrived: the caller asks for no
    // more than the queue holds.
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
    if (!SetCommTimeouts(port, &timeouts)) {
        CloseHandle(port);
        return FT_DEVICE_NOT_OPENED;
    }
    Device* device = new Device{port};
    {
        const std::lock_guard<std::mutex> lock(openLock);
        openDevices.insert(device);
    }
    // What the boards speak, 19200 8N1 without handshake, until the set-up
    // calls say otherwise.
    if (FakeSetBaudRate(device, 19200) != FT_OK ||
        FakeSetDataCharacteristics(device, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE) != FT_OK ||
        FakeSetFlowControl(device, FT_FLOW_NONE, 0, 0) != FT_OK) {
        FakeClose(device);
        return FT_DEVICE_NOT_OPENED;
    }
    *handle = device;
    return FT_OK;
}

}  // extern "C"
