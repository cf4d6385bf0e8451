// The chip maker's D2XX library (ftd2xx.dll, installed with its driver
// package), loaded at the first call: without it the program still runs,
// and every call answers FT_DEVICE_NOT_FOUND, as a machine without boards
// would. The functions are declared here from the library's published
// interface; they take and return the same types as our layer's.
#include "link/ftd2xx.h"

#include <chrono>

#include <windows.h>
#include <mmsystem.h>

namespace {

using ListDevicesFn = FT_STATUS(WINAPI*)(void*, void*, DWORD);
using OpenExFn = FT_STATUS(WINAPI*)(void*, DWORD, FT_HANDLE*);
using HandleFn = FT_STATUS(WINAPI*)(FT_HANDLE);
using LatencyFn = FT_STATUS(WINAPI*)(FT_HANDLE, UCHAR);
using FlowFn = FT_STATUS(WINAPI*)(FT_HANDLE, USHORT, UCHAR, UCHAR);
using BaudFn = FT_STATUS(WINAPI*)(FT_HANDLE, ULONG);
using CharacteristicsFn = FT_STATUS(WINAPI*)(FT_HANDLE, UCHAR, UCHAR, UCHAR);
using TransferFn = FT_STATUS(WINAPI*)(FT_HANDLE, void*, DWORD, DWORD*);
using QueueFn = FT_STATUS(WINAPI*)(FT_HANDLE, DWORD*);

struct Library {
    HMODULE module = nullptr;
    ListDevicesFn listDevices = nullptr;
    OpenExFn openEx = nullptr;
    LatencyFn setLatencyTimer = nullptr;
    FlowFn setFlowControl = nullptr;
    BaudFn setBaudRate = nullptr;
    CharacteristicsFn setDataCharacteristics = nullptr;
    HandleFn setDtr = nullptr;
    TransferFn write = nullptr;
    QueueFn getQueueStatus = nullptr;
    TransferFn read = nullptr;
    HandleFn close = nullptr;
};

template <class Function>
bool Bind(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

// Loaded once; a library that lacks one of the functions is not used at all.
const Library* Loaded() {
    static const Library library = [] {
        Library lib;
        // The system's search: the program's folder, then System32, where
        // the driver package installs it.
        HMODULE module = LoadLibraryW(L"ftd2xx.dll");
        if (!module) return lib;
        const bool complete =
            Bind(module, "FT_ListDevices", lib.listDevices) && Bind(module, "FT_OpenEx", lib.openEx) &&
            Bind(module, "FT_SetLatencyTimer", lib.setLatencyTimer) &&
            Bind(module, "FT_SetFlowControl", lib.setFlowControl) && Bind(module, "FT_SetBaudRate", lib.setBaudRate) &&
            Bind(module, "FT_SetDataCharacteristics", lib.setDataCharacteristics) &&
            Bind(module, "FT_SetDtr", lib.setDtr) && Bind(module, "FT_Write", lib.write) &&
            Bind(module, "FT_GetQueueStatus", lib.getQueueStatus) && Bind(module, "FT_Read", lib.read) &&
            Bind(module, "FT_Close", lib.close);
        if (!complete) {
            FreeLibrary(module);
            return Library{};
        }
        lib.module = module;
        return lib;
    }();
    return library.module ? &library : nullptr;
}

// Calls `function` of the library, or answers `missing` without one.
template <class Call>
FT_STATUS WithLibrary(FT_STATUS missing, Call call) {
    const Library* library = Loaded();
    return library ? call(*library) : missing;
}

}  // namespace

FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags) {
    return WithLibrary(FT_DEVICE_NOT_FOUND, [&](const Library& lib) { return lib.listDevices(arg1, arg2, flags); });
}

FT_STATUS FT_OpenEx(void* arg, uint32_t flags, FT_HANDLE* handle) {
    return WithLibrary(FT_DEVICE_NOT_FOUND, [&](const Library& lib) { return lib.openEx(arg, flags, handle); });
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) {
    return WithLibrary(FT_INVALID_HANDLE, [&](const Library& lib) { return lib.setLatencyTimer(handle, milliseconds); });
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flowControl, uint8_t xon, uint8_t xoff) {
    return WithLibrary(FT_INVALID_HANDLE,
                       [&](const Library& lib) { return lib.setFlowControl(handle, flowControl, xon, xoff); });
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baudRate) {
    return WithLibrary(FT_INVALID_HANDLE, [&](const Library& lib) { return lib.setBaudRate(handle, baudRate); });
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
    return WithLibrary(FT_INVALID_HANDLE, [&](const Library& lib) {
        return lib.setDataCharacteristics(handle, wordLength, stopBits, parity);
    });
}

FT_STATUS FT_SetDtr(FT_HANDLE handle) {
    return WithLibrary(FT_INVALID_HANDLE, [&](const Library& lib) { return lib.setDtr(handle); });
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written) {
    return WithLibrary(FT_INVALID_HANDLE, [&](const Library& lib) {
        DWORD sent = 0;
        const FT_STATUS status = lib.write(handle, const_cast<void*>(buffer), count, &sent);
        if (written) *written = sent;
        return status;
    });
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes) {
    return WithLibrary(FT_INVALID_HANDLE, [&](const Library& lib) {
        DWORD waiting = 0;
        const FT_STATUS status = lib.getQueueStatus(handle, &waiting);
        if (status == FT_OK && rxBytes) *rxBytes = waiting;
        return status;
    });
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* read) {
    return WithLibrary(FT_INVALID_HANDLE, [&](const Library& lib) {
        DWORD got = 0;
        const FT_STATUS status = lib.read(handle, buffer, count, &got);
        if (read) *read = got;
        return status;
    });
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    return WithLibrary(FT_INVALID_HANDLE, [&](const Library& lib) { return lib.close(handle); });
}

namespace ftd2xx {

bool LibraryPresent() { return Loaded() != nullptr; }

// The library offers events only through a notification call the link does
// not use: the queue is looked at once a millisecond. The system clock ticks
// every 15.6 ms unless a program asks for 1 ms, and each reply would wait
// that long; asked once, for the rest of the process.
void WaitReceive(FT_HANDLE handle, int timeoutMs) {
    static const bool fineTimer = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)fineTimer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        uint32_t waiting = 0;
        if (FT_GetQueueStatus(handle, &waiting) == FT_OK && waiting > 0) return;
        Sleep(1);
    }
}

int PollFd(FT_HANDLE) { return -1; }

// The library names no device path; the board is known by its description.
std::string DevicePath(FT_HANDLE) { return {}; }

const OpenFailure& LastOpenFailure() {
    static const OpenFailure none;
    return none;
}

const std::string& SysRoot() {
    static const std::string none;
    return none;
}

const std::string& DevRoot() { return SysRoot(); }

}  // namespace ftd2xx
