// Helpers for the image reader tests: one call of ReadImageFile with
// everything it reports gathered in one value, and tables of files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "image/ImageBuffer.h"
#include "image/ReadImageFile.h"
#include "tests/support/TempDir.h"

// Values the tests hand in, so that "unchanged" can be told from any result.
inline constexpr uint32_t kInSize = 0x5EED0001;
inline constexpr uint32_t kInLowest = 0x5EED0002;
inline constexpr uint32_t kInHighest = 0x5EED0003;

struct Outcome {
    int result = 0;
    uint32_t size = 0;
    uint32_t lowest = 0;
    uint32_t highest = 0;
    std::vector<std::string> messages;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& outcome, std::ostream* os);

// A measuring pass, with kInSize, kInLowest and kInHighest handed in.
Outcome Measure(const std::string& path, ImageFormat* format = nullptr);
// A filling pass into `image` with `capacity` cells, kInLowest and kInHighest handed in.
Outcome Fill(const std::string& path, ImageBuffer& image, uint32_t capacity);

// The cells of `image` that differ from `background`, by address.
std::map<uint32_t, uint16_t> CellsOtherThan(const ImageBuffer& image, uint16_t background);

// A table row for a reader: a file's text and what both passes give.
struct ReaderCase {
    const char* name;
    std::string text;
    Outcome expected;
    // The bytes the file gives, by address: every other cell stays absent.
    std::map<uint32_t, uint8_t> bytes;
};

// Measures the file, then, when the measured span fits a test image, fills
// an image of the measured size plus 256 cells with the measured size as
// capacity: both passes must give `expected`, and the image exactly `bytes`.
void ExpectBothPasses(const ReaderCase& row);
// The row's file with CR-only and with mixed line ends: a lone CR ends a
// line as LF and CR LF do, so each twin reads as the row expects.
void ExpectTwinsReadTheSame(const ReaderCase& row);

// `values` at consecutive addresses from `address`.
std::map<uint32_t, uint8_t> BytesFrom(uint32_t address, const std::vector<uint8_t>& values);
// Both sets of bytes; where they share an address, `later` wins.
std::map<uint32_t, uint8_t> Join(std::map<uint32_t, uint8_t> earlier, const std::map<uint32_t, uint8_t>& later);
inline void PrintTo(const ReaderCase& row, std::ostream* os) { *os << row.name; }
// The name of a table row, for the parameterised tests.
std::string RowName(const ::testing::TestParamInfo<ReaderCase>& info);

// The texts the user sees, spelt out here as the tests expect them.
inline const std::string kCannotOpen = "ファイルを開くことができません。";
inline const std::string kBadFormat = "データフォーマットが不正です。";
inline const std::string kChecksum = "チェックサムエラー";
inline const std::string kHexExceeds = "ファイルデータがデバイスのサイズを越えています。";
inline const std::string kSRecordExceeds = "データがデバイスのサイズを越えています。";
