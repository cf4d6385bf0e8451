/*
 * Turns the text of a HEX file into chunks of bytes with absolute addresses. ReadIntelHex hands
 * each line to RecordBytes, which decodes and verifies it on its own; only then does the record's
 * type decide whether it adds data, moves the base for the data that follow, or ends the reading.
 */
#include "tools/avr-sim/IntelHex.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace avrsim {

namespace {

enum RecordType : std::uint8_t {
    kData = 0x00,
    kEndOfFile = 0x01,
    kExtendedSegment = 0x02,
    kStartSegment = 0x03,
    kExtendedLinear = 0x04,
    kStartLinear = 0x05,
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of one record line, after its colon; checks the checksum.
std::vector<std::uint8_t> RecordBytes(std::string_view line) {
    if (line.empty() || line[0] != ':') throw std::runtime_error("a record starts with ':'");
    line.remove_prefix(1);
    if (line.size() % 2 != 0) throw std::runtime_error("odd number of hex digits");
    std::vector<std::uint8_t> bytes;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < line.size(); i += 2) {
        int high = HexValue(line[i]);
        int low = HexValue(line[i + 1]);
        if (high < 0 || low < 0) throw std::runtime_error("not a hex digit");
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        sum = static_cast<std::uint8_t>(sum + bytes.back());
    }
    // Five bytes surround the data: the count, two of address, the type and the checksum. The size
    // test comes first, so that bytes[0] exists and the subtraction cannot wrap.
    if (bytes.size() < 5 || bytes[0] != bytes.size() - 5) throw std::runtime_error("record length does not match");
    // The checksum byte is in the sum too, so an intact record adds up to 0 modulo 256: 00 00 00
    // 01 FF gives 0x100, which is 0 in eight bits.
    if (sum != 0) throw std::runtime_error("checksum error");
    return bytes;
}

}  // namespace

std::vector<HexChunk> ReadIntelHex(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<HexChunk> chunks;
    std::uint32_t base = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty()) continue;
        try {
            std::vector<std::uint8_t> record = RecordBytes(line);
            std::uint8_t type = record[3];
            std::uint32_t value = record.size() >= 7 ? (record[4] << 8) | record[5] : 0;
            switch (type) {
                case kData: {
                    std::uint32_t address = base + ((record[1] << 8) | record[2]);
                    // Only the last chunk can grow: 16 bytes at 0x0000 are joined by a record at
                    // 0x0010, while a gap or a step back opens a new chunk.
                    bool joins = !chunks.empty() && chunks.back().address + chunks.back().bytes.size() == address;
                    if (!joins) chunks.push_back({address, {}});
                    chunks.back().bytes.insert(chunks.back().bytes.end(), record.begin() + 4, record.end() - 1);
                    break;
                }
                case kEndOfFile: return chunks;
                case kExtendedSegment: base = value << 4; break;
                case kExtendedLinear: base = value << 16; break;
                case kStartSegment:
                case kStartLinear: break;
                default: throw std::runtime_error("unknown record type " + std::to_string(type));
            }
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() tells them
    // apart.
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return chunks;
}

}  // namespace avrsim
