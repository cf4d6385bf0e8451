// Where a run must stop before a byte lands in the wrong place: addresses the
// wire's 24 bits cannot carry, a file that grows between its two readings,
// and an erase mode that the settings file holds but no button stands for.
#include <gtest/gtest.h>

#include "programming/Protocol.h"
#include "tests/support/HostRun.h"
#include "tests/support/virtual-board/BoardRun.h"

namespace {

constexpr char kBeyondDevice[] = "ファイルデータがデバイスのサイズを越えています。";

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t count) {
    if (v.size() < from + count) return {};
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

}  // namespace

TEST(RunLimits, NothingIsSentForAnImageThatReachesPastTheWiresAddresses) {
    struct Case {
        RunKind memory;
        uint32_t address;       // the file's one byte
        bool refused;           // before any page or block, by the PC
        uint8_t header[4];      // else: the masked write that goes out
        const char* message;    // else: the board's refusal
    };
    const Case cases[] = {
        {RunKind::Flash, 0x1000000, true, {}, nullptr},
        {RunKind::Eeprom, 0x1000000, true, {}, nullptr},
        {RunKind::Flash, 0x0FFFFFF, false, {CMD_WRITE_FLASH_MASKED, 0xFF, 0xFF, 0xC0}, "アドレス範囲エラー(3)"},
        {RunKind::Eeprom, 0x0FFFFFF, false, {CMD_WRITE_EEPROM_MASKED, 0xFF, 0xFF, 0xF0}, "アドレス範囲エラー(4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.memory == RunKind::Flash ? "Flash " : "EEPROM ") << std::hex << c.address);
        BoardRun run("mega88");
        const std::string file = run.dir.Write("image.hex", IntelHex({{c.address, 0x5A}}));
        const RunOutcome outcome = PerformRun(run.host, {c.memory, file});
        EXPECT_EQ(outcome.end, RunEnd::Failed);
        const std::vector<uint8_t> pc = run.PcBytes();
        if (c.refused) {
            EXPECT_EQ(run.host.messages, std::vector<std::string>{kBeyondDevice});
            EXPECT_EQ(pc, IdentifyBytes());
            EXPECT_TRUE(run.host.progresses.empty());
            EXPECT_EQ(outcome.step, RunStep::Range);
        } else {
            EXPECT_EQ(run.host.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(Slice(pc, 5, 4), std::vector<uint8_t>(c.header, c.header + 4));
            EXPECT_EQ(outcome.step, RunStep::Write);
            EXPECT_EQ(outcome.address, (c.header[1] << 16) | (c.header[2] << 8) | c.header[3]);
        }
        EXPECT_EQ(run.board.Flash()[0], 0xFF);
        EXPECT_EQ(run.board.Eeprom()[0], 0xFF);
        EXPECT_TRUE(run.Idle());
    }
}

TEST(RunLimits, FileThatGrowsWhileTheBoardIsIdentifiedEndsTheRunBeforeAnyPage) {
    struct Case {
        const char* what;
        std::string grownRecord;  // added before the end record
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // An empty data record counts its address but stores nothing: the
        // reader has nothing to say, the image is simply too small.
        {"empty record far out", HexRecord(0, 0x2000, {}), {}},
        {"data far out", HexRecord(0, 0x2000, {0x42}), {kBeyondDevice}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardRun run("mega88");
        const std::string original = IntelHex({{0, 0x11}, {1, 0x22}});
        run.host.m_strFlashFile = run.dir.Write("flash.hex", original);
        run.host.m_nFlashErase = 2;
        bool rewritten = false;
        run.host.duringPump = [&] {
            if (rewritten) return;
            rewritten = true;
            run.dir.Write("flash.hex", original.substr(0, original.rfind(':')) + c.grownRecord + HexRecord(1, 0, {}));
        };
        const RunOutcome outcome = run.host.ProgramFlash();
        EXPECT_TRUE(rewritten);
        EXPECT_EQ(outcome.end, RunEnd::Failed);
        EXPECT_EQ(outcome.step, RunStep::ReadFile);
        EXPECT_EQ(run.host.messages, c.messages);
        EXPECT_EQ(run.PcBytes(), IdentifyBytes());
        EXPECT_TRUE(run.host.progresses.empty());
        EXPECT_TRUE(run.Idle());
    }
}

TEST(RunLimits, StoredFlashEraseModeOfNoButtonKeepsTheBytesTheFileDoesNotGive) {
    TempDir preset;
    BoardRun run("mega88", {"--flash-in", preset.Write("flash.bin", std::string(0x1C00, '\x33'))});
    run.FlashFile({{0x45, 0x3C}});
    run.host.m_nFlashErase = 7;
    EXPECT_TRUE(run.host.ProgramFlash().Succeeded());
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    // One masked page, no erase of the empty pages before or after it.
    const std::vector<uint8_t> pc = run.PcBytes();
    ASSERT_EQ(pc.size(), 5u + 4 + 128 + 1);
    EXPECT_EQ(Slice(pc, 5, 4), (std::vector<uint8_t>{CMD_WRITE_FLASH_MASKED, 0x00, 0x00, 0x40}));
    const std::vector<uint8_t> flash = run.board.Flash();
    EXPECT_EQ(flash[0x45], 0x3C);
    EXPECT_EQ(flash[0x44], 0x33);
    EXPECT_EQ(flash[0x46], 0x33);
    EXPECT_EQ(flash[0x00], 0x33);
}
