// Every reply the board can give at every step of a write, and what the user
// is told. Reply bytes are counted from 1 over the whole run: the identity
// takes 1 to 10.
#include <gtest/gtest.h>

#include "tests/support/virtual-board/BoardRun.h"

namespace {

enum class Unit { FlashPlain, FlashMasked, FlashErase, EepromPlain, EepromMasked };

struct ReplyCase {
    Unit unit;
    std::vector<std::string> fault;
    std::vector<std::string> messages;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    for (const auto& f : c.fault) *os << f << ' ';
}

class ReplyCodes : public ::testing::TestWithParam<ReplyCase> {};

}  // namespace

TEST_P(ReplyCodes, EachReplyAtEachStepIsReportedInOrder) {
    const ReplyCase& c = GetParam();
    BoardRun run("mega88", c.fault);
    std::map<uint32_t, uint8_t> bytes;
    switch (c.unit) {
    case Unit::FlashPlain:  // one full page: acks 11 and 12, result 13
        AddRange(bytes, 0, 64, [](uint32_t a) { return a; });
        run.FlashFile(bytes);
        run.Flash(ERASE_PAGE);
        break;
    case Unit::FlashMasked:  // one byte, overwrite: ready 11, acks 12 and 13, result 14
        run.FlashFile({{3, 0x33}});
        run.Flash(ERASE_OVERWRITE);
        break;
    case Unit::FlashErase:  // page 0 written (11-13), page 0x40 erased: result 14
        AddRange(bytes, 0, 64, [](uint32_t a) { return a; });
        run.FlashFile(bytes);
        run.Flash(ERASE_FULL);
        break;
    case Unit::EepromPlain:  // one full block: ack 11, result 12
        AddRange(bytes, 0, 16, [](uint32_t a) { return a; });
        run.EepromFile(bytes);
        run.Eeprom(ERASE_OVERWRITE);
        break;
    case Unit::EepromMasked:  // one byte: ready 11, ack 12, result 13
        run.EepromFile({{2, 0x22}});
        run.Eeprom(ERASE_OVERWRITE);
        break;
    }
    EXPECT_EQ(run.host.messages, c.messages);
    for (MessageIcon icon : run.host.icons) EXPECT_EQ(icon, MessageIcon::Warning);
    EXPECT_TRUE(run.Idle());
}

INSTANTIATE_TEST_SUITE_P(
    Flash, ReplyCodes,
    ::testing::Values(
        ReplyCase{Unit::FlashPlain, {"--wrong-byte", "11:00"}, {"通信エラー(2-00)"}},
        ReplyCase{Unit::FlashPlain, {"--silent-at", "11"}, {"通信タイムアウトエラー(2)", "通信エラー(2-00)"}},
        ReplyCase{Unit::FlashPlain, {"--wrong-byte", "12:41"}, {"通信エラー(2-41)"}},
        ReplyCase{Unit::FlashPlain, {"--wrong-byte", "13:83"}, {"チェックサムエラー(1)"}},
        ReplyCase{Unit::FlashPlain, {"--wrong-byte", "13:81"}, {"アドレス範囲エラー(1)"}},
        ReplyCase{Unit::FlashPlain, {"--wrong-byte", "13:82"}, {"ベリファイエラー(1)"}},
        ReplyCase{Unit::FlashPlain, {"--wrong-byte", "13:42"}, {"通信エラー(4-42)"}},
        ReplyCase{Unit::FlashPlain, {"--silent-at", "13"}, {"通信タイムアウトエラー(3)", "通信エラー(4-00)"}},
        ReplyCase{Unit::FlashMasked, {"--wrong-byte", "11:41"}, {"アドレス範囲エラー(3)"}},
        ReplyCase{Unit::FlashMasked, {"--wrong-byte", "11:00"}, {"通信エラー(1-00)"}},
        ReplyCase{Unit::FlashMasked, {"--silent-at", "11"}, {"通信タイムアウトエラー(1)", "通信エラー(1-00)"}},
        ReplyCase{Unit::FlashMasked, {"--wrong-byte", "13:80"}, {"通信エラー(2-80)"}},
        ReplyCase{Unit::FlashErase, {"--wrong-byte", "14:81"}, {"アドレス範囲エラー(01)"}},
        ReplyCase{Unit::FlashErase, {"--wrong-byte", "14:55"}, {"通信エラー(7-55)"}},
        ReplyCase{Unit::FlashErase, {"--silent-at", "14"}, {"通信タイムアウトエラー(3)", "通信エラー(7-00)"}}));

INSTANTIATE_TEST_SUITE_P(
    Eeprom, ReplyCodes,
    ::testing::Values(
        ReplyCase{Unit::EepromPlain, {"--wrong-byte", "11:00"}, {"通信エラー(6-00)"}},
        ReplyCase{Unit::EepromPlain, {"--silent-at", "11"}, {"通信タイムアウトエラー(6)", "通信エラー(6-00)"}},
        ReplyCase{Unit::EepromPlain, {"--wrong-byte", "12:83"}, {"チェックサムエラー(2)"}},
        ReplyCase{Unit::EepromPlain, {"--wrong-byte", "12:81"}, {"アドレス範囲エラー(2)"}},
        ReplyCase{Unit::EepromPlain, {"--wrong-byte", "12:82"}, {"ベリファイエラー(2)"}},
        ReplyCase{Unit::EepromPlain, {"--wrong-byte", "12:11"}, {"通信エラー(8-11)"}},
        ReplyCase{Unit::EepromPlain, {"--silent-at", "12"}, {"通信タイムアウトエラー(7)", "通信エラー(8-00)"}},
        ReplyCase{Unit::EepromMasked, {"--wrong-byte", "11:41"}, {"アドレス範囲エラー(4)"}},
        ReplyCase{Unit::EepromMasked, {"--wrong-byte", "11:00"}, {"通信エラー(5-00)"}}));

TEST(LostLine, LineClosedMidRunEndsTheRunWithAnError) {
    // Whether the next send fails or its reply never comes depends on how
    // much the line took before it went; either way the run ends, reports
    // the failure and never claims success.
    BoardRun run("mega88", {"--close-after", "1"});
    run.FlashFile({{0, 1}, {1, 2}});
    run.Flash(ERASE_PAGE);
    ASSERT_FALSE(run.host.messages.empty());
    EXPECT_EQ(run.host.messages.back().rfind("通信エラー(", 0), 0u) << run.host.messages.back();
    for (const std::string& m : run.host.messages) EXPECT_NE(m, "プログラミング終了");
    EXPECT_TRUE(run.Idle());
}
