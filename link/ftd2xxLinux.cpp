/*
 * Answers D2XX calls on Linux by finding FTDI ttys through EnumerateFtdiPorts and driving them
 * through SerialPort. FT_OpenEx adds an FtDevice to the shared LayerState and hands out its
 * address as the handle; FT_Close takes it out again, and the handle is refused from then on. The
 * calls in between go through OnDevice, which looks the handle up and turns errno into a status.
 * Nothing locks the state, so calls must not overlap. The ftd2xx_test functions change the same
 * state to redirect, record or fail calls.
 */
#include "link/ftd2xx.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/SerialPort.h"
#include "platform/UsbSerialEnumeration.h"

namespace {

// One open tty. The path is kept beside the port so that DevicePath can answer after the
// enumeration that found it is gone.
struct FtDevice {
    SerialPort port;
    std::string path;
};

struct LayerState {
    std::string sysRoot = "/sys";
    std::string devRoot = "/dev";
    // At most one pending status per function name; Enter removes it when it is used.
    std::map<std::string, FT_STATUS, std::less<>> injected;
    bool recording = false;
    std::vector<std::string> calls;
    // A handle is the address of one of these; anything else is no handle.
    std::vector<std::unique_ptr<FtDevice>> devices;
    // Emptied at the start of each FT_OpenEx and filled only when the tty itself fails to open.
    ftd2xx::OpenFailure lastOpenFailure;
};

// Built at the first call, so it does not depend on the order in which other static objects are
// initialised.
LayerState& State() {
    static LayerState state;
    return state;
}

// The names FailNext accepts. They must equal each function's __func__, the key Enter looks up.
constexpr const char* kFunctions[] = {
    "FT_ListDevices", "FT_OpenEx",         "FT_SetLatencyTimer",        "FT_SetFlowControl",
    "FT_SetBaudRate", "FT_SetDataCharacteristics", "FT_SetDtr",         "FT_Write",
    "FT_GetQueueStatus", "FT_Read",         "FT_Close",
};

// Every FT_ function starts here: the call is logged and a status injected
// for it is handed back.
std::optional<FT_STATUS> Enter(const char* function) {
    LayerState& state = State();
    // Recorded before the injected status is looked up, so a call made to fail is in the list too.
    if (state.recording) state.calls.emplace_back(function);
    auto it = state.injected.find(function);
    if (it == state.injected.end()) return std::nullopt;
    // Copied out first, as erase destroys the entry. The status serves one call; the next one
    // reaches the device again. An injected FT_OK also ends the call early, with no output
    // written.
    FT_STATUS status = it->second;
    state.injected.erase(it);
    return status;
}

FtDevice* Find(FT_HANDLE handle) {
    // Only addresses are compared, so an unknown handle is not dereferenced.
    for (const auto& device : State().devices) {
        if (device.get() == handle) return device.get();
    }
    return nullptr;
}

// EINVAL comes from a setting the port does not offer; anything else is the
// driver or the device failing.
FT_STATUS StatusFromErrno(int err) { return err == EINVAL ? FT_INVALID_PARAMETER : FT_IO_ERROR; }

// errno counts only when ok is false, and must be read before another call can change it.
FT_STATUS Result(bool ok) { return ok ? FT_OK : StatusFromErrno(errno); }

// The order decides which status wins: an injected one comes back even for a bad handle, and a bad
// handle is reported before a bad argument. Callers pass __func__ from outside their lambda, since
// inside it would name the lambda's own operator.
template <class Operation>
FT_STATUS OnDevice(const char* function, FT_HANDLE handle, Operation operation) {
    if (auto injected = Enter(function)) return *injected;
    FtDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    return operation(device->port);
}

// Compared whole, not bit by bit: 3, both flags together, is refused.
bool NamesField(uint32_t by) { return by == FT_OPEN_BY_SERIAL_NUMBER || by == FT_OPEN_BY_DESCRIPTION; }

// The field of a port that FT_OPEN_BY_SERIAL_NUMBER / FT_OPEN_BY_DESCRIPTION names.
const std::string& FieldOf(const UsbSerialPort& port, uint32_t by) {
    return by == FT_OPEN_BY_SERIAL_NUMBER ? port.serialNumber : port.description;
}

// Asked anew at each call, so an index may mean another device once one is plugged in or removed.
std::vector<UsbSerialPort> Ports() { return EnumerateFtdiPorts(State().sysRoot, State().devRoot); }

}  // namespace

FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags) {
    if (auto injected = Enter(__func__)) return *injected;
    constexpr size_t kBufferSize = 64;
    // What is left must be exactly one field selector: 0x40000002 leaves 2, the description.
    uint32_t by = flags & ~FT_LIST_BY_INDEX;
    if (!(flags & FT_LIST_BY_INDEX) || !NamesField(by) || arg2 == nullptr) return FT_INVALID_PARAMETER;
    std::vector<UsbSerialPort> ports = Ports();
    // The pointer carries a number and is not followed; a null arg1 is index 0.
    size_t index = reinterpret_cast<uintptr_t>(arg1);
    if (index >= ports.size()) return FT_DEVICE_NOT_FOUND;
    const std::string& field = FieldOf(ports[index], by);
    // One byte stays free for the NUL: a 70-character description is cut to 63.
    size_t length = std::min(field.size(), kBufferSize - 1);
    char* buffer = static_cast<char*>(arg2);
    std::memcpy(buffer, field.data(), length);
    buffer[length] = '\0';
    return FT_OK;
}

FT_STATUS FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
    // Cleared before the injected status is considered, so an injected failure does not show an
    // earlier open's path.
    State().lastOpenFailure = {};
    if (auto injected = Enter(__func__)) return *injected;
    if (arg == nullptr || handle == nullptr) return FT_INVALID_PARAMETER;
    if (!NamesField(flags)) return FT_INVALID_PARAMETER;
    const std::string wanted = static_cast<const char*>(arg);
    std::vector<UsbSerialPort> ports = Ports();
    auto match = std::find_if(ports.begin(), ports.end(),
                              [&](const UsbSerialPort& port) { return FieldOf(port, flags) == wanted; });
    if (match == ports.end()) return FT_DEVICE_NOT_FOUND;
    auto device = std::make_unique<FtDevice>();
    // On failure the unique_ptr discards the device, and it does not enter the list.
    if (!device->port.Open(match->devicePath)) {
        State().lastOpenFailure = {match->devicePath, errno};
        return FT_DEVICE_NOT_OPENED;
    }
    device->path = match->devicePath;
    *handle = device.get();
    // The move empties `device`, so the handle is taken before it. The list holds pointers, so its
    // growth does not move the FtDevice and handles stay valid.
    State().devices.push_back(std::move(device));
    return FT_OK;
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) {
    constexpr uint8_t kDriverDefaultMs = 16;
    return OnDevice(__func__, handle, [&](SerialPort& port) {
        // The type is spelled out because a lambda's returns must agree, and the bare enumerator
        // has a type other than FT_STATUS.
        if (milliseconds == 0) return FT_STATUS{FT_INVALID_PARAMETER};
        // 1 to 15 turn low latency on; 16 to 255 turn it off.
        return Result(port.SetLowLatency(milliseconds < kDriverDefaultMs));
    });
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flowControl, uint8_t, uint8_t) {
    return OnDevice(__func__, handle, [&](SerialPort& port) {
        if (flowControl != FT_FLOW_NONE) return FT_STATUS{FT_INVALID_PARAMETER};
        return Result(port.DisableFlowControl());
    });
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baudRate) {
    return OnDevice(__func__, handle, [&](SerialPort& port) { return Result(port.SetBaudRate(baudRate)); });
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
    return OnDevice(__func__, handle, [&](SerialPort& port) {
        bool valid = (wordLength == FT_BITS_7 || wordLength == FT_BITS_8) &&
                     (stopBits == FT_STOP_BITS_1 || stopBits == FT_STOP_BITS_2) &&
                     (parity == FT_PARITY_NONE || parity == FT_PARITY_ODD || parity == FT_PARITY_EVEN);
        if (!valid) return FT_STATUS{FT_INVALID_PARAMETER};
        SerialPort::Parity mode = parity == FT_PARITY_ODD    ? SerialPort::Parity::Odd
                                  : parity == FT_PARITY_EVEN ? SerialPort::Parity::Even
                                                             : SerialPort::Parity::None;
        // The stop-bit constants are codes, not counts: FT_STOP_BITS_1 is 0 and must become 1.
        return Result(port.SetFraming(wordLength, stopBits == FT_STOP_BITS_2 ? 2 : 1, mode));
    });
}

FT_STATUS FT_SetDtr(FT_HANDLE handle) {
    return OnDevice(__func__, handle, [](SerialPort& port) { return Result(port.SetDtr()); });
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written) {
    return OnDevice(__func__, handle, [&](SerialPort& port) {
        // A null buffer is accepted when there is nothing to send.
        if ((buffer == nullptr && count > 0) || written == nullptr) return FT_STATUS{FT_INVALID_PARAMETER};
        size_t sent = 0;
        bool ok = port.Write(static_cast<const uint8_t*>(buffer), count, &sent);
        // Held until *written is set, so the caller learns how much was sent even when the write
        // failed.
        FT_STATUS status = Result(ok);
        *written = static_cast<uint32_t>(sent);
        return status;
    });
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes) {
    return OnDevice(__func__, handle, [&](SerialPort& port) {
        if (rxBytes == nullptr) return FT_STATUS{FT_INVALID_PARAMETER};
        return Result(port.BytesWaiting(rxBytes));
    });
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* read) {
    return OnDevice(__func__, handle, [&](SerialPort& port) {
        if ((buffer == nullptr && count > 0) || read == nullptr) return FT_STATUS{FT_INVALID_PARAMETER};
        long got = port.Read(static_cast<uint8_t*>(buffer), count);
        // Unlike FT_Write, a failure leaves the caller's count untouched.
        if (got < 0) return StatusFromErrno(errno);
        *read = static_cast<uint32_t>(got);
        return FT_STATUS{FT_OK};
    });
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    // An injected status leaves the device open and listed, so the handle still works and can be
    // closed later.
    if (auto injected = Enter(__func__)) return *injected;
    auto& devices = State().devices;
    auto it = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.get() == handle; });
    if (it == devices.end()) return FT_INVALID_HANDLE;
    bool ok = (*it)->port.Close();
    // Taken before erase, because destroying the device could change errno. The entry goes even if
    // closing failed, so a second FT_Close gets FT_INVALID_HANDLE.
    FT_STATUS status = Result(ok);
    devices.erase(it);
    return status;
}

namespace ftd2xx {

// The layer is part of this program.
bool LibraryPresent() { return true; }

// Like the other helpers here, it bypasses Enter: it is not recorded and uses up no injected
// status.
int PollFd(FT_HANDLE handle) {
    FtDevice* device = Find(handle);
    return device ? device->port.Fd() : -1;
}

void WaitReceive(FT_HANDLE handle, int timeoutMs) {
    // An unknown handle returns at once, without waiting out the timeout.
    if (FtDevice* device = Find(handle)) device->port.WaitReadable(timeoutMs);
}

std::string DevicePath(FT_HANDLE handle) {
    FtDevice* device = Find(handle);
    return device ? device->path : std::string();
}

// A reference to shared state: the next FT_OpenEx overwrites it, so copy what must last.
const OpenFailure& LastOpenFailure() { return State().lastOpenFailure; }

const std::string& SysRoot() { return State().sysRoot; }
const std::string& DevRoot() { return State().devRoot; }

}  // namespace ftd2xx

// The seam for tests, declared where the tests find it
// (tests/support/ftdi/Ftd2xxSeam.h): the product calls none of it.
namespace ftd2xx_test {

void FailNext(const std::string& function, FT_STATUS status) {
    // A misspelled name would otherwise wait in the map without ever matching a call.
    if (std::find(std::begin(kFunctions), std::end(kFunctions), function) == std::end(kFunctions))
        throw std::invalid_argument("no D2XX function " + function);
    // A second status for the same function replaces the first; they do not queue.
    State().injected[function] = status;
}

// Affects later enumerations only; devices already open keep their port and path.
void SetRoots(const std::string& sysRoot, const std::string& devRoot) {
    State().sysRoot = sysRoot;
    State().devRoot = devRoot;
}

void RecordCalls(bool on) {
    // Switching on starts an empty list; switching off keeps what was recorded for Calls to
    // return.
    if (on) State().calls.clear();
    State().recording = on;
}

const std::vector<std::string>& Calls() { return State().calls; }

// Open devices and lastOpenFailure are left alone, so handles outlast a Reset.
void Reset() {
    LayerState& state = State();
    state.sysRoot = "/sys";
    state.devRoot = "/dev";
    state.injected.clear();
    state.recording = false;
    state.calls.clear();
}

}  // namespace ftd2xx_test
