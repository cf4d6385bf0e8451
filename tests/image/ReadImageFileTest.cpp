#include <gtest/gtest.h>

#include "tests/image/ImageTestSupport.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "tests/support/Bounded.h"
#endif

namespace {

const Outcome kNoReader{0, kInSize, kInLowest, kInHighest, {}};

struct ChoiceCase {
    const char* name;
    std::string text;
    ImageFormat format;
    Outcome expected;
};

class FormatChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(FormatChoice, ByTheFirstLine) {
    const auto& row = GetParam();
    TempDir dir;
    ImageFormat format = ImageFormat::IntelHex;
    EXPECT_EQ(Measure(dir.Write("firmware.hex", row.text), &format), row.expected);
    EXPECT_EQ(format, row.format);
}

const ChoiceCase kChoices[] = {
    {"EmptyFile", "", ImageFormat::None, kNoReader},
    {"EmptyFirstLineBeforeIntelHex", "\n:00000001FF\n", ImageFormat::None, kNoReader},
    {"LowerCaseSWithoutColon", "s9030000FC\n", ImageFormat::None, kNoReader},
    {"TextWithoutColon", "hello\n:00000001FF\n", ImageFormat::None, kNoReader},
    {"ColonStartsIntelHex", ":00000001FF\n", ImageFormat::IntelHex, {1, 0, 0xFFFFFFFF, 0xFFFFFFFF, {}}},
    // A lone ":" reads as an empty data record at 0 whose sum is right.
    {"ColonAloneStartsIntelHex", ":", ImageFormat::IntelHex, {0, 0, 0, 0xFFFFFFFF, {}}},
    {"UpperCaseSStartsSRecord", "S9030000FC\n", ImageFormat::SRecord, {1, 0, 0xFFFFFFFF, 0xFFFFFFFF, {}}},
    // "S" wins over a ':' further on.
    {"SWithColon", "S:12\n", ImageFormat::SRecord, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, {kChecksum}}},
    {"ColonLaterStartsAddressData", "3E:A5\n", ImageFormat::AddressData, {1, 0x3F, 0x3E, 0x3E, {}}},
    // Both go to the address:data reader, whose address field holds no
    // number: a format error, nothing counted.
    {"LowerCaseSWithColon", "s:12\n", ImageFormat::AddressData, {0, 1, 0xFFFFFFFF, 0, {kBadFormat}}},
    {"IndentedIntelHex", "  :10010000101112131415161718191A1B1C1D1E1F77\n", ImageFormat::AddressData,
     {0, 1, 0xFFFFFFFF, 0, {kBadFormat}}},
    // The colon is looked for in the whole first line, however long; so
    // long an address is a format error.
    {"ColonFarIntoALongFirstLine", std::string(5000, 'x') + ":12\n", ImageFormat::AddressData,
     {0, 1, 0xFFFFFFFF, 0, {kBadFormat}}},
    // A lone CR ends the first line as a LF would.
    {"CrEndsTheFirstLine", "hello\r3E:A5\r", ImageFormat::None, kNoReader},
};

INSTANTIATE_TEST_SUITE_P(FirstLines, FormatChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadImageFile, MissingFileCannotBeOpened) {
    TempDir dir;
    ImageFormat format = ImageFormat::IntelHex;
    EXPECT_EQ(Measure(dir.File("missing.hex"), &format),
              (Outcome{0, kInSize, kInLowest, kInHighest, {kCannotOpen}}));
    EXPECT_EQ(format, ImageFormat::None);
}

#ifdef _WIN32
// Only a disk file is a firmware file: a folder and a device such as NUL,
// whose name opens it in any folder, cannot be opened.
TEST(ReadImageFile, OnlyADiskFileCanBeOpened) {
    TempDir dir;
    const Outcome cannotOpen{0, kInSize, kInLowest, kInHighest, {kCannotOpen}};
    for (const std::string& path : {dir.Path().string(), std::string("NUL"), dir.File("NUL.hex")})
        EXPECT_EQ(Measure(path), cannotOpen) << path;
}
#else
// Only a regular file is a firmware file: a folder, a FIFO (whose read
// would wait for a writer) and a device such as /dev/zero (which never ends)
// cannot be opened, and the call returns at once.
TEST(ReadImageFile, OnlyARegularFileCanBeOpened) {
    TempDir dir;
    const std::string fifo = dir.File("firmware.hex");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToZero = dir.File("zero.hex");
    ASSERT_EQ(::symlink("/dev/zero", linkToZero.c_str()), 0);
    const Outcome cannotOpen{0, kInSize, kInLowest, kInHighest, {kCannotOpen}};
    for (const std::string& path : {dir.Path().string(), fifo, std::string("/dev/zero"), linkToZero}) {
        EXPECT_EQ(RunBounded([&] {
                      const Outcome outcome = Measure(path);
                      if (outcome != cannotOpen) PrintTo(outcome, &std::cerr);
                      return outcome == cannotOpen;
                  }),
                  ChildEnd::Passed)
            << path;
    }
}
#endif

// A path from the settings file may hold a NUL; the system's open would end
// it there and read the file its start names. Such a path names no file.
TEST(ReadImageFile, APathHoldingANulCannotBeOpened) {
    TempDir dir;
    const std::string firmware = dir.Write("firmware.hex", ":0100000012ED\n:00000001FF\n");
    ASSERT_EQ(Measure(firmware), (Outcome{1, 1, 0, 0, {}}));
    const Outcome cannotOpen{0, kInSize, kInLowest, kInHighest, {kCannotOpen}};
    for (const std::string& path : {firmware + std::string(1, '\0'), firmware + std::string(1, '\0') + ".old",
                                    std::string(1, '\0') + firmware}) {
        ImageFormat format = ImageFormat::IntelHex;
        EXPECT_EQ(Measure(path, &format), cannotOpen) << path.size();
        EXPECT_EQ(format, ImageFormat::None);
    }
}

TEST(ReadImageFile, FillingPassWithoutReaderLeavesCapacityAndImage) {
    TempDir dir;
    auto image = ImageBuffer::Create(0x20);
    EXPECT_EQ(Fill(dir.Write("empty.hex", ""), *image, 0x10), (Outcome{0, 0x10, kInLowest, kInHighest, {}}));
    EXPECT_TRUE(CellsOtherThan(*image, ImageBuffer::kAbsent).empty());
}

TEST(ReadImageFile, EachPassShowsTheSameMessageOnce) {
    TempDir dir;
    const std::string path = dir.Write("bad.hex", ":0400200001020304D2\n:00000001FE\n");
    auto image = ImageBuffer::Create(0x24 + 256);

    const Outcome measured = Measure(path);
    EXPECT_EQ(measured, (Outcome{0, 0x24, 0x20, 0x23, {kChecksum}}));
    EXPECT_EQ(Fill(path, *image, measured.size), measured);
}

}  // namespace
