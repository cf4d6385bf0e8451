/*
 * Runs complete Flash programmings from a data file to a virtual board. Each test writes a file,
 * calls Flash with an erase mode and then compares what the user saw (run.host), what went over
 * the line (PcBytes) and, in some tests, what the board's memory holds. The line traffic starts
 * with the identification, so page commands begin at byte 5. The later tests cover runs that end
 * early, and there the point is how little was sent before the stop.
 */
#include <gtest/gtest.h>

#include "programming/Protocol.h"
#include "tests/support/virtual-board/BoardRun.h"

namespace {

// Does no range check: from + count must not exceed v.size(), or the iterators run past the end.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t count) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

}  // namespace

TEST(FlashRun, PageEraseWritesOnlyPagesWithDataAndReportsFiveSteps) {
    BoardRun run("mega88");
    std::map<uint32_t, uint8_t> bytes;
    AddRange(bytes, 0x0000, 0x40, [](uint32_t a) { return a * 3; });
    AddRange(bytes, 0x0100, 0x40, [](uint32_t a) { return a ^ 0x5A; });
    run.FlashFile(bytes);
    run.Flash(ERASE_PAGE);

    EXPECT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    EXPECT_EQ(run.host.icons, std::vector<MessageIcon>{MessageIcon::Information});
    ASSERT_EQ(run.host.progresses.size(), 1u);
    const auto& p = run.host.progresses[0];
    EXPECT_EQ(p.caption, "FLASH");
    // The last data byte is at 0x13F, so the total is 0x140, or 320 bytes in five pages of 64.
    // Pages 0x40, 0x80 and 0xC0 are empty: they advance the progress by 20 percent each but send
    // no command.
    EXPECT_EQ(p.total, 0x140);
    EXPECT_EQ(p.positions, (std::vector<int>{0x00, 0x40, 0x80, 0xC0, 0x100}));
    EXPECT_EQ(p.percents, (std::vector<int>{0, 20, 40, 60, 80}));
    EXPECT_TRUE(p.destroyed);

    std::vector<uint8_t> expected = IdentifyBytes();
    for (uint32_t page : {0x0000u, 0x0100u}) {
        std::vector<uint8_t> data;
        for (uint32_t a = page; a < page + 64; ++a) data.push_back(bytes[a]);
        AppendPlainWrite(expected, CMD_WRITE_FLASH_PAGE, page, data);
    }
    EXPECT_EQ(run.PcBytes(), expected);
    const auto flash = run.board.Flash();
    for (const auto& [address, value] : bytes) ASSERT_EQ(flash[address], value) << address;
    // The first address of a skipped page still reads as erased.
    EXPECT_EQ(flash[0x40], 0xFF);
    EXPECT_TRUE(run.Idle());
    // The order of what the user sees: busy, the progress window, given back, the end.
    EXPECT_EQ(run.host.events, (std::vector<std::string>{"enable:0", "progress:FLASH:320", "progress-end",
                                                         "enable:1", "message:information:プログラミング終了"}));
}

TEST(FlashRun, FullEraseWritesPageZeroAndErasesTheRest) {
    BoardRun run("mega88");
    std::map<uint32_t, uint8_t> bytes;
    AddRange(bytes, 0, 10, [](uint32_t a) { return 0x10 + a; });
    run.FlashFile(bytes);
    run.Flash(ERASE_FULL);

    EXPECT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    ASSERT_EQ(run.host.progresses.size(), 1u);
    // The full erase covers 7168 bytes (0x1C00) whatever the file's size, which makes 112 pages of
    // 64 and one progress step for each.
    EXPECT_EQ(run.host.progresses[0].total, 7168);
    EXPECT_EQ(run.host.progresses[0].positions.size(), 112u);

    std::vector<uint8_t> expected = IdentifyBytes();
    // The file fills only ten bytes of page 0; the other 54 are sent as 0xFF.
    std::vector<uint8_t> page0(64, 0xFF);
    for (int i = 0; i < 10; ++i) page0[i] = static_cast<uint8_t>(0x10 + i);
    AppendPlainWrite(expected, CMD_WRITE_FLASH_PAGE, 0, page0);
    for (uint32_t g = 0x40; g < 0x1C00; g += 0x40)
        AppendBytes(expected, {CMD_ERASE_FLASH_PAGE, 0x00, static_cast<uint8_t>(g >> 8), static_cast<uint8_t>(g)});
    EXPECT_EQ(run.PcBytes(), expected);  // 111 erases after page 0
    EXPECT_TRUE(run.Idle());
}

TEST(FlashRun, OverwriteOfOneByteGoesOutMasked) {
    BoardRun run("mega88");
    run.FlashFile({{0x45, 0x3C}});
    run.Flash(ERASE_OVERWRITE);
    ASSERT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});

    const std::vector<uint8_t> pc = run.PcBytes();
    // Identification takes 5 bytes, the command with its address 4, the 64 cells 128 as pairs of
    // data and mask, and the checksum 1.
    ASSERT_EQ(pc.size(), 5u + 4 + 128 + 1);
    EXPECT_EQ(Slice(pc, 5, 4), (std::vector<uint8_t>{CMD_WRITE_FLASH_MASKED, 0x00, 0x00, 0x40}));
    for (int i = 0; i < 64; ++i) {
        const std::vector<uint8_t> cell = Slice(pc, 9 + 2 * i, 2);
        // Address 0x45 is cell 5 of page 0x40. It alone has mask 0x00; the other 63 cells carry
        // 0xFF as data and as mask.
        EXPECT_EQ(cell, (i == 5 ? std::vector<uint8_t>{0x3C, 0x00} : std::vector<uint8_t>{0xFF, 0xFF})) << i;
    }
    // Only data bytes are summed: 60 + 16065 = 16125, whose low byte is 0xFD.
    EXPECT_EQ(pc.back(), static_cast<uint8_t>(0x3C + 63 * 0xFF));
    // The board's replies: identity, ready, two acknowledgements, result.
    const std::vector<uint8_t> bl = run.Sent("BL");
    EXPECT_EQ(Slice(bl, 10, 4), (std::vector<uint8_t>{REPLY_READY, REPLY_CHUNK_OK, REPLY_CHUNK_OK, RESULT_OK}));
    EXPECT_EQ(run.board.Flash()[0x45], 0x3C);
}

TEST(FlashRun, OverwriteSendsTheLastPagePastTheFileEndMasked) {
    BoardRun run("mega88");
    std::map<uint32_t, uint8_t> bytes;
    AddRange(bytes, 0, 0x50, [](uint32_t a) { return a; });  // page 0x40 holds 16 bytes of data
    run.FlashFile(bytes);
    run.Flash(ERASE_OVERWRITE);
    ASSERT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    const std::vector<uint8_t> pc = run.PcBytes();
    EXPECT_EQ(pc[5], CMD_WRITE_FLASH_PAGE);
    // Byte 74, right after the identification and the plain write of page 0, which is full. Page
    // 0x40 has data for 16 of its 64 cells, so it must go out masked to keep the other 48.
    const size_t second = 5 + 4 + 64 + 1;
    EXPECT_EQ(Slice(pc, second, 4), (std::vector<uint8_t>{CMD_WRITE_FLASH_MASKED, 0x00, 0x00, 0x40}));
    EXPECT_EQ(run.host.progresses[0].total, 0x50);
}

// A single byte at 0x0FFE gives a size of 0x0FFF, which is rounded up to 0x1000. The last page
// starts at 0x0FC0, and 4032 of 4096 is 98 percent rounded down.
TEST(FlashRun, OddSizeIsRoundedToWholeWords) {
    BoardRun run("mega88");
    run.FlashFile({{0x0FFE, 0x11}});
    run.Flash(ERASE_PAGE);
    ASSERT_EQ(run.host.progresses.size(), 1u);
    EXPECT_EQ(run.host.progresses[0].total, 0x1000);
    EXPECT_EQ(run.host.progresses[0].percents.back(), 98);  // never 100 %
}

TEST(FlashRun, RunFromResetStartsTheApplicationAfterTheLongMessage) {
    BoardRun run("mega88");
    run.FlashFile({{0, 0x0C}, {1, 0x94}});
    run.host.runFromReset = true;
    run.Flash(ERASE_PAGE);
    EXPECT_EQ(run.host.messages,
              std::vector<std::string>{"プログラミング終了しました。リセットベクタへジャンプします。\n\n"
                                       "シリアル通信機能はOKボタンをクリックした後に使用可能になります。"});
    // Waits for the board's own record of the start before the sent bytes are examined, so that
    // the final command is among them.
    ASSERT_TRUE(run.board.WaitForTranscript("-- start application"));
    const std::vector<uint8_t> pc = run.PcBytes();
    EXPECT_EQ(Slice(pc, pc.size() - 4, 4), (std::vector<uint8_t>{CMD_START_APPLICATION, 0, 0, 0}));
    EXPECT_TRUE(run.Idle());
}

// The file spans pages 0 and 0x40 and the board reports the error for the second, so the run fails
// after one good page. The start is requested, which makes its absence an effect of the error and
// not of the settings.
TEST(FlashRun, ErrorInTheLastPageSendsNoStartAndNoEndMessage) {
    BoardRun run("mega88", {"--verify-error-page", "0x40"});
    std::map<uint32_t, uint8_t> bytes;
    AddRange(bytes, 0, 0x80, [](uint32_t a) { return a; });
    run.FlashFile(bytes);
    run.host.runFromReset = true;
    run.Flash(ERASE_PAGE);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"ベリファイエラー(1)"});
    EXPECT_EQ(run.board.Transcript().find("-- start application"), std::string::npos);
    EXPECT_NE(run.PcBytes().back(), CMD_START_APPLICATION);
    EXPECT_TRUE(run.Idle());
}

// Address 0x10100 is sent as 01 01 00; without its top byte the page would land at 0x0100. The
// test data is the address shifted right by four and cut to a byte, so 0x10100 holds 0x10 and
// 0x101FF holds 0x1F.
TEST(FlashRun, Mega128PageAbove64KiBCarriesItsThirdAddressByte) {
    BoardRun run("mega128");
    std::map<uint32_t, uint8_t> bytes;
    AddRange(bytes, 0x10100, 256, [](uint32_t a) { return a >> 4; });
    run.FlashFile(bytes);
    run.Flash(ERASE_PAGE);
    ASSERT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    const std::vector<uint8_t> pc = run.PcBytes();
    EXPECT_EQ(Slice(pc, 5, 4), (std::vector<uint8_t>{CMD_WRITE_FLASH_PAGE, 0x01, 0x01, 0x00}));
    const auto flash = run.board.Flash();
    EXPECT_EQ(flash[0x10100], 0x1010 & 0xFF);
    EXPECT_EQ(flash[0x101FF], 0x101F & 0xFF);
}

// The file has an end record and no data. That is not treated as an error: the run ends as
// NothingToDo with no message, and not even the identification is sent.
TEST(FlashRun, EmptyFileEndsSilentlyWithoutOpeningTheLink) {
    BoardRun run("mega88");
    run.flashFile = run.dir.Write("eof-only.hex", ":00000001FF\n");
    EXPECT_EQ(run.Flash(ERASE_OVERWRITE).end, RunEnd::NothingToDo);
    EXPECT_TRUE(run.host.messages.empty());
    EXPECT_TRUE(run.PcBytes().empty());
    EXPECT_TRUE(run.Idle());
}

TEST(FlashRun, FileThatTurnedFaultyEndsBeforeAnythingIsSent) {
    BoardRun run("mega88");
    // The first record is valid. The second sums to 0x0B and would need the checksum 0xF5, but
    // carries 00. One bad record after good ones is enough to stop the run at ReadFile.
    run.flashFile = run.dir.Write("bad.hex", ":020000000102FB\n:0200020003040000\n:00000001FF\n");
    EXPECT_EQ(run.Flash(ERASE_OVERWRITE).step, RunStep::ReadFile);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"チェックサムエラー"});
    EXPECT_TRUE(run.PcBytes().empty());
    EXPECT_TRUE(run.Idle());
}

// Whether the data fits depends on the device, so the board is identified first. The refusal then
// comes before any page command and before a progress window opens.
TEST(FlashRun, DataFarBeyondEveryBoardIsRefusedAfterIdentification) {
    BoardRun run("mega88");
    run.FlashFile({{0x00000000, 1}, {0x7F000000, 2}});
    run.Flash(ERASE_PAGE);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"ファイルデータがデバイスのサイズを越えています。"});
    EXPECT_EQ(run.PcBytes(), IdentifyBytes());
    EXPECT_TRUE(run.host.progresses.empty());
    EXPECT_TRUE(run.Idle());
}

TEST(FlashRun, IdentityOfRowZeroEndsTheRun) {
    // The board answers, but with 0x00 after the CR LF pair, which matches no supported device.
    // This differs from a silent board: the run fails at RunStep::Device and has its own message.
    BoardRun run("mega88", {"--identity", "\\r\\n\\x00ZZZZZZZ"});
    run.FlashFile({{0, 1}});
    const RunOutcome outcome = run.Flash(ERASE_OVERWRITE);
    EXPECT_EQ(outcome.end, RunEnd::Failed);
    EXPECT_EQ(outcome.step, RunStep::Device);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"サポートされたデバイスではありません。"});
    EXPECT_EQ(run.PcBytes(), IdentifyBytes());
    EXPECT_TRUE(run.Idle());
}

TEST(FlashRun, FailedIdentificationShowsOnlyItsOwnMessage) {
    // The board never answers the identification, so exactly one message appears, with no general
    // failure message after it.
    BoardRun run("mega88", {"--silent-at", "1"});
    run.FlashFile({{0, 1}});
    run.Flash(ERASE_OVERWRITE);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"ブートローダからの応答がありません。"});
    EXPECT_TRUE(run.host.progresses.empty());
    EXPECT_TRUE(run.Idle());
}

// An address:data file has no end record: junk or a cut-short line is what
// tells a damaged one. With the full erase the run would wipe the whole
// Flash for half a program, so the file fails before the link opens.
struct DamagedFileCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as gtest demands.
    const char* name;
    // A std::string and not a char pointer, because one case contains a zero byte and gives its
    // length of 13 explicitly.
    std::string text;
};

class DamagedAddressDataFile : public ::testing::TestWithParam<DamagedFileCase> {};

TEST_P(DamagedAddressDataFile, EndsTheFullEraseRunBeforeAnythingIsSent) {
    BoardRun run("mega88");
    run.flashFile = run.dir.Write("firmware.gen", GetParam().text);
    run.Flash(ERASE_FULL);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"データフォーマットが不正です。"});
    EXPECT_TRUE(run.PcBytes().empty());
    EXPECT_TRUE(run.host.progresses.empty());
    EXPECT_TRUE(run.Idle());
}

// The faults sit after the first line, in the middle and at the end, where the last line "2" has
// lost its data. A blank line counts as damage here because data follows it, and lines ended by a
// lone CR are checked as well.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedAddressDataFile,
    ::testing::Values(DamagedFileCase{"JunkAfterAColonLine", std::string("x:1\n\x7F\x02\x00\xFEjunk\n", 13)},
                      DamagedFileCase{"BadLineInTheMiddle", "0:0C94\n1:3400\nGARBAGE\n2:0C94\n"},
                      DamagedFileCase{"CutShortLastLine", "0:0C94\n1:3400\n2"},
                      DamagedFileCase{"EmptyLineBeforeMoreData", "0:0C94\n\n1:3400\n"},
                      DamagedFileCase{"LoneCrLinesWithJunk", "0:0C94\r1:3400\rGARBAGE\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the empty line before more data: the two blank lines at the end bring one
// format message each, but the run goes on and finishes.
TEST(FlashRun, AddressDataFileEndingInBlankLinesStillProgramsEverything) {
    BoardRun run("mega88");
    run.flashFile = run.dir.Write("firmware.gen", "0:0C94\n1:3400\n\n \t\n");
    run.Flash(ERASE_PAGE);
    EXPECT_EQ(run.host.messages, (std::vector<std::string>{"データフォーマットが不正です。",
                                                           "データフォーマットが不正です。", "プログラミング終了"}));
    const auto flash = run.board.Flash();
    // The file counts in 16-bit words and the Flash holds the low byte first, so 0:0C94 becomes 94
    // 0C at bytes 0 and 1, and 1:3400 becomes 00 34 at bytes 2 and 3.
    EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + 4), (std::vector<uint8_t>{0x94, 0x0C, 0x00, 0x34}));
    EXPECT_TRUE(run.Idle());
}
