// Base of the tests that run the boot loader of each chip in avr-sim: a
// private folder for the dumps, and the files the tests compare with.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/firmware/FirmwareChips.h"
#include "tests/support/firmware/SimulatedChip.h"

std::vector<std::uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

class FirmwareTest : public ::testing::TestWithParam<FirmwareChip> {
protected:
    void SetUp() override;
    void TearDown() override;

    const FirmwareChip& Chip() const { return GetParam(); }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // avr-sim with the chip's boot loader, dumping into flash.bin and eeprom.bin.
    std::vector<std::string> Arguments(const std::vector<std::string>& extra = {}) const;

    std::vector<std::uint8_t> FlashDump() const { return ReadFile(Path("flash.bin")); }
    std::vector<std::uint8_t> EepromDump() const { return ReadFile(Path("eeprom.bin")); }

    // The whole Flash as it is with these HEX files loaded and nothing else.
    std::vector<std::uint8_t> FlashImage(const std::vector<std::string>& hexFiles) const;

private:
    std::string folder_;
};

// Bytes with a pattern of their own, so that a page taken for another shows.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed);
