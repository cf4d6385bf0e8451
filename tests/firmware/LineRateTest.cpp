#include <algorithm>
#include <gtest/gtest.h>

#include "tests/support/protocol/BootLoaderLink.h"
#include "tests/support/firmware/FirmwareTest.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The benchmark boot loader takes a real chip's 9 ms to erase and write a page.
class LineRate : public FirmwareTest {
protected:
    std::vector<std::string> BenchArguments(const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments{"--mcu", Chip().mcu, "--hex", BenchBootLoaderHex(Chip())};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    // Two page writes sent back to back, as a PC that does not wait for the
    // acknowledgements would send them.
    Bytes TwoPagesUnacknowledged() const {
        Bytes stream;
        for (std::uint32_t page = 0; page < 2; ++page) {
            Bytes data = Pattern(Chip().pageSize, static_cast<std::uint8_t>(page));
            std::uint32_t address = page * Chip().pageSize;
            stream.insert(stream.end(), {protocol::kWriteFlashPage, 0, static_cast<std::uint8_t>(address >> 8),
                                         static_cast<std::uint8_t>(address)});
            stream.insert(stream.end(), data.begin(), data.end());
            stream.push_back(protocol::Checksum(data));
        }
        return stream;
    }

    // The answers to two page writes that both succeed.
    Bytes TwoPagesWritten() const {
        Bytes page(Chip().pageSize / 32, protocol::kPieceOk);
        page.push_back(protocol::kOk);
        Bytes both = page;
        both.insert(both.end(), page.begin(), page.end());
        return both;
    }
};

// avr-sim's exit status tells whether the line lost any byte.
constexpr int kNothingLost = 0;
constexpr int kBytesLost = 3;

TEST_P(LineRate, APcThatWaitsForEveryAnswerLosesNothing) {
    SimulatedChip chip(BenchArguments({"--line-rate"}));
    BootLoaderLink link(chip);
    EXPECT_EQ(link.Identify().substr(0, 7), Chip().identityPrefix);
    Bytes answers;
    for (std::uint32_t page = 0; page < 2; ++page) {
        Bytes result = link.WritePlain(protocol::kWriteFlashPage, page * Chip().pageSize,
                                       Pattern(Chip().pageSize, static_cast<std::uint8_t>(page)));
        answers.insert(answers.end(), result.begin(), result.end());
    }
    EXPECT_EQ(answers, TwoPagesWritten());
    EXPECT_EQ(chip.Stop(), kNothingLost);
}

// While the chip programs the first page, the line brings more bytes than its
// receiver holds: the overrun spoils the second page, which never completes.
TEST_P(LineRate, APcThatDoesNotWaitLosesBytesToOverruns) {
    SimulatedChip chip(BenchArguments({"--line-rate"}));
    chip.Send(TwoPagesUnacknowledged());
    Bytes expected = TwoPagesWritten();
    Bytes answers = chip.Receive(expected.size(), std::chrono::seconds(1));
    Bytes firstPage(expected.begin(), expected.begin() + expected.size() / 2);
    ASSERT_GE(answers.size(), firstPage.size());
    EXPECT_EQ(Bytes(answers.begin(), answers.begin() + firstPage.size()), firstPage);
    EXPECT_EQ(std::count(answers.begin() + firstPage.size(), answers.end(), protocol::kOk), 0);
    EXPECT_EQ(chip.Stop(), kBytesLost);
}

// Flat out, the bridge's flow control hides the same overrun.
TEST_P(LineRate, FlowControlHidesTheOverrunFlatOut) {
    SimulatedChip chip(BenchArguments({}));
    chip.Send(TwoPagesUnacknowledged());
    Bytes expected = TwoPagesWritten();
    EXPECT_EQ(chip.Receive(expected.size()), expected);
    EXPECT_EQ(chip.Stop(), kNothingLost);
}

INSTANTIATE_TEST_SUITE_P(Chips, LineRate, ::testing::Values(FirmwareChips()[2]),
                         [](const auto& info) { return ChipTestName(info.param); });

}  // namespace
