// Intel HEX files as avr-objcopy and srec_cat write them: every run of
// contiguous data, with extended segment and linear addresses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace avrsim {

struct HexChunk {
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
};

// The data of the file in the order of its records, adjacent records joined.
// Start-address records are ignored; reading stops at the end-of-file record.
// Throws std::runtime_error naming the file and line for anything malformed.
std::vector<HexChunk> ReadIntelHex(const std::string& path);

}  // namespace avrsim
