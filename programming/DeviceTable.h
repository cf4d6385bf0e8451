// The four boards this tool knows, and row 0 for "no identified board".
#pragma once

#include <cstdint>
#include <string>

struct DeviceInfo {
    const char* name;     // board name: list entry text and FTDI description
    const char* idReply;  // identity reply of its boot loader, 8 characters + CR LF
    int32_t pageWords;    // Flash page size in 16-bit words
    int32_t flashLast;    // highest programmable Flash byte address
    int32_t eepromSize;   // EEPROM size in bytes
};

constexpr int DEVICE_COUNT = 5;  // rows 0..4

extern const DeviceInfo DeviceTable[DEVICE_COUNT];

// The two memories a run writes.
enum class Memory { Flash, Eeprom };

// How many bytes of that memory a run may write, from address 0: the Flash
// below the boot loader's section, the whole EEPROM.
inline uint32_t MemoryBytes(const DeviceInfo& device, Memory memory) {
    return static_cast<uint32_t>(memory == Memory::Flash ? device.flashLast + 1 : device.eepromSize);
}

// The row of the board with that name (the list entry's text), 0 for any other text.
int DeviceRowNamed(const std::string& name);

// Whether a device number names one of the four boards.
inline bool IsDeviceRow(int32_t device) { return device > 0 && device < DEVICE_COUNT; }

// The serial number that each board's FTDI chip reports, by row (1..4); row 0 has none.
extern const char* const DeviceSerialNumber[DEVICE_COUNT];
