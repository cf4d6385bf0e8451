/*
 * Holds the boards' fixed data in two arrays that share one row numbering, so a board must stand
 * at the same place in both.
 */
#include "programming/DeviceTable.h"

const DeviceInfo DeviceTable[DEVICE_COUNT] = {
    {"", "\r\n", 0, 0, 0},
    {"ZQ-KV mega88", "BL008810\r\n", 32, 0x1BFF, 512},
    {"ZQ-KV mega168", "BL016810\r\n", 64, 0x3BFF, 512},
    {"ZQ-KV mega328", "BL032810\r\n", 64, 0x7BFF, 1024},
    {"ZQ-KV mega128", "BL012810\r\n", 128, 0x1F7FF, 4096},
};

const char* const DeviceSerialNumber[DEVICE_COUNT] = {
    "", "ZQKV0088", "ZQKV0168", "ZQKV0328", "ZQKV0128",
};

// Starts at row 1, since 0 is the answer for no match.
int DeviceRowNamed(const std::string& name) {
    for (int row = 1; row < DEVICE_COUNT; ++row)
        if (name == DeviceTable[row].name) return row;
    return 0;
}
