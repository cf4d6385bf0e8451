/*
 * Checks the simulator's Intel HEX reader from two sides. Good files with either kind of extended
 * address must give the same address and bytes as a raw binary, and broken files must raise an
 * error that names the path, the line and the reason.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

#include "tests/support/firmware/FirmwareTest.h"
#include "tools/avr-sim/IntelHex.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The mega128's boot loader lies above 64 KiB: its HEX file needs extended
// addresses. avr-objcopy's binary of the same file is the reference.
TEST(IntelHex, ReadsAnAvrObjcopyFileAboveSixtyFourKilobytes) {
    std::vector<avrsim::HexChunk> chunks =
        avrsim::ReadIntelHex(std::string(TAVRIN_BOOTLOADER_DIR) + "/bootloader-atmega128.hex");
    // The records must be joined into a single chunk, although the file splits the data over many
    // lines.
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].address, 0x1F800u);
    EXPECT_EQ(chunks[0].bytes, ReadFile(TAVRIN_TEST_FILES_DIR "/bootloader-atmega128.bin"));
}

// srec_cat's segmented addressing (record type 02) of the same file.
TEST(IntelHex, ReadsSegmentedAddresses) {
#ifndef TAVRIN_HAVE_SREC_CAT
    // The skip leaves the test at once, so the file that srec_cat makes is not looked for.
    GTEST_SKIP() << "srec_cat (package srecord) is not installed";
#endif
    std::vector<avrsim::HexChunk> chunks = avrsim::ReadIntelHex(TAVRIN_TEST_FILES_DIR "/bootloader-atmega128-i16.hex");
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].address, 0x1F800u);
    EXPECT_EQ(chunks[0].bytes, ReadFile(TAVRIN_TEST_FILES_DIR "/bootloader-atmega128.bin"));
}

// The parameter pairs the text of a HEX file with the reason expected in the error.
class IntelHexError : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(IntelHexError, NamesTheFileAndLine) {
    std::string path = (std::filesystem::temp_directory_path() / "intel-hex-error-XXXXXX").string();
    // mkstemp replaces the X's in place, so `path` names the real file from here on.
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    WriteFile(path, Bytes(GetParam().first, GetParam().first + std::strlen(GetParam().first)));
    try {
        avrsim::ReadIntelHex(path);
        // This failure does not end the test, so the temporary file is still removed below.
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), path + ":2: " + GetParam().second);
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IntelHexError,
    ::testing::Values(std::pair{":020000000102FB\n:020000000102F\n", "odd number of hex digits"},
                      std::pair{":020000000102FB\n:02000000010200\n", "checksum error"},
                      std::pair{":020000000102FB\n:0200000001G2FB\n", "not a hex digit"},
                      std::pair{":020000000102FB\n:030000000102FA\n", "record length does not match"},
                      std::pair{":020000000102FB\n:00000006FA\n", "unknown record type 6"},
                      std::pair{":020000000102FB\n020000000102FB\n", "a record starts with ':'"}));

}  // namespace
