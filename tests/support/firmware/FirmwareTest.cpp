/*
 * Gives each test a temporary folder, builds the avr-sim command line whose dumps land there, and
 * makes the byte images to compare those dumps with.
 */
#include "tests/support/firmware/FirmwareTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/avr-sim/IntelHex.h"

void FirmwareTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "firmware-test-XXXXXX").string();
    // mkdtemp replaces the six X in place with a unique ending, hence the writable data().
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
}

void FirmwareTest::TearDown() { std::filesystem::remove_all(folder_); }

std::vector<std::string> FirmwareTest::Arguments(const std::vector<std::string>& extra) const {
    std::vector<std::string> arguments{"--mcu",        Chip().mcu,       "--hex",          BootLoaderHex(Chip()),
                                       "--flash-dump", Path("flash.bin"), "--eeprom-dump", Path("eeprom.bin")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

std::vector<std::uint8_t> FirmwareTest::FlashImage(const std::vector<std::string>& hexFiles) const {
    // Starts as erased Flash, 0xFF throughout; where two files cover one address, the later file
    // in the list wins.
    std::vector<std::uint8_t> image(Chip().flashSize, 0xFF);
    for (const std::string& path : hexFiles) {
        for (const avrsim::HexChunk& chunk : avrsim::ReadIntelHex(path)) {
            std::copy(chunk.bytes.begin(), chunk.bytes.end(), image.begin() + chunk.address);
        }
    }
    return image;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    // The i >> 3 term tells 256-byte pages apart, as i * 7 alone repeats every 256 bytes. With
    // seed 0, byte 0 is 0 and byte 256 is 1792 + 32 = 1824, stored as 32. The whole pattern
    // repeats after 2048 bytes.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 3));
    return bytes;
}
