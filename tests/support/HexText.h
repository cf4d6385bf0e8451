// Intel HEX text for small test images: data records of up to 16 bytes with
// extended linear address records where the upper 16 bits change, and the
// end-of-file record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

inline std::string HexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data) {
    std::string line = ":";
    char field[16];
    uint8_t sum = static_cast<uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
    std::snprintf(field, sizeof field, "%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
    line += field;
    for (uint8_t b : data) {
        std::snprintf(field, sizeof field, "%02X", b);
        line += field;
        sum = static_cast<uint8_t>(sum + b);
    }
    std::snprintf(field, sizeof field, "%02X", static_cast<uint8_t>(-sum));
    return line + field + "\n";
}

// `bytes` maps byte addresses to values.
inline std::string IntelHex(const std::map<uint32_t, uint8_t>& bytes) {
    std::string text;
    uint32_t upper = 0;
    for (auto it = bytes.begin(); it != bytes.end();) {
        const uint32_t start = it->first;
        if ((start >> 16) != upper) {
            upper = start >> 16;
            text += HexRecord(4, 0, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)});
        }
        std::vector<uint8_t> data;
        uint32_t next = start;
        while (it != bytes.end() && it->first == next && data.size() < 16 && (next >> 16) == upper) {
            data.push_back(it->second);
            ++it;
            ++next;
        }
        text += HexRecord(0, static_cast<uint16_t>(start), data);
    }
    return text + HexRecord(1, 0, {});
}

// A run of `count` bytes from `address`, valued by `value(address)`.
template <typename F>
void AddRange(std::map<uint32_t, uint8_t>& bytes, uint32_t address, uint32_t count, F value) {
    for (uint32_t a = address; a < address + count; ++a) bytes[a] = static_cast<uint8_t>(value(a));
}
