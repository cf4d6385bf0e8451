// Where a run must stop before a byte lands in the wrong place: an image
// larger than the board that answered, a file that changes between its two
// readings, and an erase mode that the settings file holds but no button
// stands for.
#include <gtest/gtest.h>

#include <algorithm>

#include "programming/EraseMode.h"
#include "programming/Protocol.h"
#include "programming/RunRequest.h"
#include "tests/support/virtual-board/BoardRun.h"

namespace {

// Shared by two tests: the range check reports this text after identification, and so does the
// second reading of a file that has grown past the device.
constexpr char kBeyondDevice[] = "ファイルデータがデバイスのサイズを越えています。";

// Gives an empty vector when the range does not fit, so a capture that is too short fails the
// comparison instead of being read past its end.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t count) {
    if (v.size() < from + count) return {};
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// all_of is true for an empty vector, so the size is tested first; otherwise a memory that came
// back empty would pass as erased.
bool Erased(const std::vector<uint8_t>& memory) {
    return !memory.empty() && std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0xFF; });
}

}  // namespace

// The size limit is known only once the board has answered. A refused run has therefore sent the
// identification bytes and nothing else, shown no progress and left both memories at 0xFF.
TEST(RunLimits, NothingIsWrittenForAnImageThatReachesPastTheBoardsMemory) {
    struct Case {
        const char* what;
        RunKind memory;
        EraseMode erase;
        std::map<uint32_t, uint8_t> bytes;
        bool refused;  // else the run writes it and succeeds
    };
    std::map<uint32_t, uint8_t> mega328Image;  // 12 KiB: the likely slip on a mega88
    AddRange(mega328Image, 0, 0x3000, [](uint32_t a) { return a * 5 + 3; });
    // The limits come in pairs around the mega88's edges: flash 0x1BFF is accepted and 0x1C00
    // refused, EEPROM 0x1FF accepted and 0x200 refused. Address 0x1000000 needs a 25th bit; cut to
    // the wire's 24 bits it would become address 0.
    const Case cases[] = {
        {"a mega328 image, full erase", RunKind::Flash, ERASE_FULL, mega328Image, true},
        {"a mega328 image, page erase", RunKind::Flash, ERASE_PAGE, mega328Image, true},
        {"one byte past flashLast, overwrite", RunKind::Flash, ERASE_OVERWRITE, {{0, 1}, {0x1C00, 2}}, true},
        {"past the wire's 24 bits", RunKind::Flash, ERASE_PAGE, {{0x1000000, 0x5A}}, true},
        {"the last byte below the boot section", RunKind::Flash, ERASE_OVERWRITE, {{0x1BFF, 0x5A}}, false},
        {"one byte past the EEPROM, overwrite", RunKind::Eeprom, ERASE_OVERWRITE, {{0x200, 1}, {0x204, 2}}, true},
        {"one byte past the EEPROM, full erase", RunKind::Eeprom, ERASE_FULL, {{0, 7}, {0x200, 1}}, true},
        // Its block would carry address byte 0x01, which some boot loaders
        // drop, landing on block 0.
        {"beyond 64 KiB", RunKind::Eeprom, ERASE_OVERWRITE, {{0x10000, 0x77}}, true},
        {"the last EEPROM byte", RunKind::Eeprom, ERASE_OVERWRITE, {{0x1FF, 0x5A}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardRun run("mega88");
        const std::string file = run.dir.Write("image.hex", IntelHex(c.bytes));
        const RunOutcome outcome = PerformRun(run.host, {c.memory, file, c.erase});
        if (c.refused) {
            EXPECT_EQ(outcome.end, RunEnd::Failed);
            EXPECT_EQ(outcome.step, RunStep::Range);
            EXPECT_EQ(run.host.messages, std::vector<std::string>{kBeyondDevice});
            EXPECT_EQ(run.host.ids.at(0).code, MessageCode::RangeExceeded);
            EXPECT_EQ(run.host.icons.at(0), MessageIcon::Warning);
            EXPECT_EQ(run.PcBytes(), IdentifyBytes());
            EXPECT_TRUE(run.host.progresses.empty());
            EXPECT_TRUE(Erased(run.board.Flash()));
            EXPECT_TRUE(Erased(run.board.Eeprom()));
        } else {
            EXPECT_TRUE(outcome.Succeeded());
            const std::vector<uint8_t> memory = c.memory == RunKind::Flash ? run.board.Flash() : run.board.Eeprom();
            // The map is sorted, so rbegin is the highest address. Each accepted case puts 0x5A
            // there, a value that erased memory cannot show.
            EXPECT_EQ(memory.at(c.bytes.rbegin()->first), 0x5A);
        }
        EXPECT_TRUE(run.Idle());
    }
}

// A run reads the file once before it contacts the board and again after identification. Each case
// swaps the file between the two readings, and the second must notice before a page is sent or
// erased.
TEST(RunLimits, FileThatChangesWhileTheBoardIsIdentifiedEndsTheRunBeforeAnyPage) {
    constexpr char kChanged[] = "ファイルが読み込み中に変更されました。";
    const std::string original = IntelHex({{0, 0x11}, {1, 0x22}});
    // Cuts the text at its last colon, where the end record starts, so that a further record can
    // be put in front of that end.
    const std::string withoutEnd = original.substr(0, original.rfind(':'));
    const std::string end = HexRecord(1, 0, {});
    struct Case {
        const char* what;
        std::string replacement;
        EraseMode erase;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // An empty data record counts its address but stores nothing.
        {"grown by an empty record", withoutEnd + HexRecord(0, 0x2000, {}) + end, ERASE_PAGE, {kChanged}},
        // The reader stops at the image's end and says so itself.
        {"grown by data far out", withoutEnd + HexRecord(0, 0x2000, {0x42}) + end, ERASE_PAGE, {kBeyondDevice}},
        {"replaced by a file without data, full erase", end, ERASE_FULL, {kChanged}},
        {"replaced by a file without data, page erase", end, ERASE_PAGE, {kChanged}},
        {"moved up by one byte", IntelHex({{1, 0x11}, {2, 0x22}}), ERASE_FULL, {kChanged}},
        {"cut to one byte", IntelHex({{0, 0x11}}), ERASE_OVERWRITE, {kChanged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardRun run("mega88");
        const std::string file = run.dir.Write("flash.hex", original);
        bool rewritten = false;
        // The host calls this while it waits for the board, when the first reading is already
        // done. The flag limits the swap to one, since the hook can be called repeatedly.
        run.host.duringPump = [&] {
            if (rewritten) return;
            rewritten = true;
            run.dir.Write("flash.hex", c.replacement);
        };
        const RunOutcome outcome = PerformRun(run.host, {RunKind::Flash, file, c.erase});
        // Shows that the swap really happened during the run; the failure then belongs to the
        // second reading.
        EXPECT_TRUE(rewritten);
        EXPECT_EQ(outcome.end, RunEnd::Failed);
        EXPECT_EQ(outcome.step, RunStep::ReadFile);
        EXPECT_EQ(run.host.messages, c.messages);
        // The file that grew by far-out data is reported as too large, so the FileChanged code is
        // expected only with the other message.
        if (c.messages.front() == kChanged) {
            EXPECT_EQ(run.host.ids.at(0).code, MessageCode::FileChanged);
        }
        EXPECT_EQ(run.PcBytes(), IdentifyBytes());
        EXPECT_TRUE(run.host.progresses.empty());
        EXPECT_TRUE(Erased(run.board.Flash()));
        EXPECT_TRUE(run.Idle());
    }
}

TEST(RunLimits, StoredFlashEraseModeOfNoButtonKeepsTheBytesTheFileDoesNotGive) {
    // The preset file must exist before the board starts, when run.dir is not there yet. Declared
    // first, this directory also outlives the board.
    TempDir preset;
    // 0x1C00 bytes of 0x33 fill the flash up to the boot section, so an unwanted erase would show
    // as 0xFF.
    BoardRun run("mega88", {"--flash-in", preset.Write("flash.bin", std::string(0x1C00, '\x33'))});
    run.FlashFile({{0x45, 0x3C}});
    // The value 7 behaves like overwrite here: only the page with data is sent, in masked form.
    EXPECT_TRUE(run.Flash(static_cast<EraseMode>(7)).Succeeded());
    EXPECT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    // One masked page, no erase of the empty pages before or after it.
    const std::vector<uint8_t> pc = run.PcBytes();
    // 5 bytes of identification, 4 of command and address, 64 cells at two bytes each, and one
    // closing byte.
    ASSERT_EQ(pc.size(), 5u + 4 + 128 + 1);
    // Address 0x45 lies in the 64-byte page that starts at 0x40; the address goes out in three
    // bytes, highest first.
    EXPECT_EQ(Slice(pc, 5, 4), (std::vector<uint8_t>{CMD_WRITE_FLASH_MASKED, 0x00, 0x00, 0x40}));
    const std::vector<uint8_t> flash = run.board.Flash();
    EXPECT_EQ(flash[0x45], 0x3C);
    EXPECT_EQ(flash[0x44], 0x33);
    EXPECT_EQ(flash[0x46], 0x33);
    EXPECT_EQ(flash[0x00], 0x33);
}

TEST(RunLimits, TextThatIsNoFirmwareNeverReachesTheBoard) {
    struct Case {
        const char* what;
        const char* text;
        RunKind memory;
    };
    const Case cases[] = {
        {"a YAML file", "name: blink\nversion: 1.0\nmcu: atmega328p\n", RunKind::Flash},
        {"mail headers", "From: someone@example.org\nSubject: firmware\n", RunKind::Flash},
        {"a YAML file as EEPROM", "name: blink\n", RunKind::Eeprom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardRun run("mega88");
        const std::string file = run.dir.Write("notes.txt", c.text);
        // Full erase also clears pages the file has no data for, so text accepted as an empty
        // image could wipe the board.
        const RunOutcome outcome = PerformRun(run.host, {c.memory, file, ERASE_FULL});
        EXPECT_EQ(outcome.end, RunEnd::Failed);
        EXPECT_EQ(outcome.step, RunStep::ReadFile);
        EXPECT_EQ(run.host.messages, std::vector<std::string>{"データフォーマットが不正です。"});
        // Rejected at the first reading, so not even the identification goes out, unlike in the
        // range and changed-file tests.
        EXPECT_TRUE(run.PcBytes().empty());
        EXPECT_TRUE(Erased(run.board.Flash()));
        EXPECT_TRUE(Erased(run.board.Eeprom()));
        EXPECT_TRUE(run.Idle());
    }
}
