/*
 * Runs complete EEPROM programmings against a virtual mega88 and compares the exact bytes sent
 * with a sequence built by hand after IdentifyBytes. A full erase writes all blocks of 16 bytes
 * and fills gaps with 0xFF. An overwrite skips blocks without data and sends partly filled ones
 * masked, so that the other cells keep their contents.
 */
#include <gtest/gtest.h>

#include "programming/Protocol.h"
#include "tests/support/virtual-board/BoardRun.h"

TEST(EepromRun, FullEraseWritesEveryBlock) {
    BoardRun run("mega88");
    run.EepromFile({{0, 0xA1}, {1, 0xA2}, {2, 0xA3}});
    run.Eeprom(ERASE_FULL);

    EXPECT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    ASSERT_EQ(run.host.progresses.size(), 1u);
    const auto& p = run.host.progresses[0];
    EXPECT_EQ(p.caption, "EEPROM");
    EXPECT_EQ(p.total, 512);
    // 512 bytes make 32 blocks, and each percentage is taken at the start of a block and rounded
    // down: 16 of 512 gives 3, and 496 of 512 gives 96.
    ASSERT_EQ(p.percents.size(), 32u);
    EXPECT_EQ(p.percents[0], 0);
    EXPECT_EQ(p.percents[1], 3);
    EXPECT_EQ(p.percents[2], 6);
    EXPECT_EQ(p.percents[31], 96);

    std::vector<uint8_t> expected = IdentifyBytes();
    std::vector<uint8_t> first(16, 0xFF);
    first[0] = 0xA1, first[1] = 0xA2, first[2] = 0xA3;
    AppendPlainWrite(expected, CMD_WRITE_EEPROM_BLOCK, 0, first);
    for (uint32_t i = 16; i < 512; i += 16) AppendPlainWrite(expected, CMD_WRITE_EEPROM_BLOCK, i, std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(run.PcBytes(), expected);
    // The end message comes while the window is still disabled.
    EXPECT_EQ(run.host.events, (std::vector<std::string>{"enable:0", "progress:EEPROM:512", "progress-end",
                                                         "message:information:プログラミング終了", "enable:1"}));
    EXPECT_TRUE(run.Idle());
}

TEST(EepromRun, OverwriteKeepsTheBytesAfterAFileThatEndsInsideABlock) {
    TempDir preset;
    // Filled with 0x55 and not 0xFF, so that cells left alone can be told from erased ones.
    BoardRun run("mega88", {"--eeprom-in", preset.Write("eeprom.bin", std::string(512, '\x55'))});
    std::map<uint32_t, uint8_t> bytes;
    AddRange(bytes, 0, 20, [](uint32_t a) { return 0x40 + a; });
    run.EepromFile(bytes);
    EXPECT_TRUE(run.Eeprom(ERASE_OVERWRITE).Succeeded());
    ASSERT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    // The progress values are those of the file's share of each block.
    EXPECT_EQ(run.host.progresses[0].total, 20);
    EXPECT_EQ(run.host.progresses[0].positions, (std::vector<int>{0, 16}));

    // Block 0 plain; block 16 masked: cells 16..19 written, 20..31 kept.
    std::vector<uint8_t> expected = IdentifyBytes();
    std::vector<uint8_t> block0;
    for (uint32_t a = 0; a < 16; ++a) block0.push_back(bytes[a]);
    AppendPlainWrite(expected, CMD_WRITE_EEPROM_BLOCK, 0, block0);
    AppendBytes(expected, {CMD_WRITE_EEPROM_MASKED, 0x00, 0x00, 0x10});
    // The checksum adds up the data bytes modulo 256, including the 0xFF fillers, but not the mask
    // bytes sent between them.
    uint8_t sum = 0;
    for (uint32_t a = 16; a < 32; ++a) {
        const bool present = a < 20;
        const uint8_t data = present ? bytes[a] : 0xFF;
        // Mask 0x00 writes the cell and 0xFF keeps it.
        AppendBytes(expected, {data, static_cast<uint8_t>(present ? 0x00 : 0xFF)});
        sum = static_cast<uint8_t>(sum + data);
    }
    expected.push_back(sum);
    EXPECT_EQ(run.PcBytes(), expected);

    const std::vector<uint8_t> eeprom = run.board.Eeprom();
    for (uint32_t a = 0; a < 20; ++a) EXPECT_EQ(eeprom[a], bytes[a]) << a;
    for (uint32_t a = 20; a < 512; ++a) ASSERT_EQ(eeprom[a], 0x55) << a;
}

TEST(EepromRun, OverwriteSkipsEmptyBlocksAndMasksGaps) {
    BoardRun run("mega88");
    run.EepromFile({{0x10, 0x01}, {0x12, 0x03}});
    run.Eeprom(ERASE_OVERWRITE);
    ASSERT_EQ(run.host.messages, std::vector<std::string>{"プログラミング終了"});
    // The total is the highest address plus one, 0x12 + 1, although block 0 holds no data and gets
    // no command.
    EXPECT_EQ(run.host.progresses[0].total, 0x13);

    std::vector<uint8_t> expected = IdentifyBytes();
    AppendBytes(expected, {CMD_WRITE_EEPROM_MASKED, 0x00, 0x00, 0x10});
    std::vector<uint8_t> cells;
    // Cell k stands for address 0x10 + k, so 0x11 at k = 1 is a gap between two written cells and
    // must be masked.
    for (int k = 0; k < 16; ++k) {
        if (k == 0) AppendBytes(cells, {0x01, 0x00});
        else if (k == 2) AppendBytes(cells, {0x03, 0x00});
        else AppendBytes(cells, {0xFF, 0xFF});
    }
    expected.insert(expected.end(), cells.begin(), cells.end());
    // 4 + 3570 = 3574, whose low byte is 0xF6.
    expected.push_back(static_cast<uint8_t>(0x01 + 0x03 + 14 * 0xFF));
    EXPECT_EQ(run.PcBytes(), expected);
}
