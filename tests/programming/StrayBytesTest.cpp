// Bytes that answer nothing: a longer identity, or line noise after a reply.
// Shaped like acknowledgements and results, they would otherwise be taken as
// the replies to the next page or block, so that a later failure went
// unseen. Reply bytes are counted from 1; the identity takes 1 to 10.
#include <gtest/gtest.h>

#include "programming/EraseMode.h"
#include "programming/Protocol.h"
#include "programming/RunRequest.h"
#include "tests/support/virtual-board/BoardRun.h"

namespace {

struct StrayCase {
    const char* what;
    std::vector<std::string> board;  // the virtual board's faults
    RunKind memory;
    std::vector<std::string> messages;
};

// Two plain pages (0x00, 0x40) of a mega88, or two plain EEPROM blocks (0x00,
// 0x10): page 0 is answered by bytes 11 to 13, block 0 by 11 and 12.
const StrayCase kCases[] = {
    {"the replies of one page after the identity, the last page failing",
     {"--identity", "BL008810\\r\\nBB\\x80", "--verify-error-page", "0x40"}, RunKind::Flash,
     {"ベリファイエラー(1)"}},
    {"the replies of one page after a result, the next page failing",
     {"--noise-after", "13:BB\\x80", "--verify-error-page", "0x40"}, RunKind::Flash, {"ベリファイエラー(1)"}},
    {"the replies of one block after the identity, the last block failing",
     {"--identity", "BL008810\\r\\nB\\x80", "--verify-error-block", "0x10"}, RunKind::Eeprom,
     {"ベリファイエラー(2)"}},
    {"noise after the identity of a board that answers rightly",
     {"--identity", "BL008810\\r\\n\\x00\\xFFnoise"}, RunKind::Flash, {"プログラミング終了"}},
    {"noise after a result of a board that answers rightly", {"--noise-after", "12:\\x80\\x80"}, RunKind::Eeprom,
     {"プログラミング終了"}},
};

class StrayBytes : public ::testing::TestWithParam<StrayCase> {};

void PrintTo(const StrayCase& c, std::ostream* os) { *os << c.what; }

}  // namespace

TEST_P(StrayBytes, AreNeverTakenAsAReply) {
    const StrayCase& c = GetParam();
    std::vector<std::string> options = {"--line-rate"};
    options.insert(options.end(), c.board.begin(), c.board.end());
    BoardRun run("mega88", options);
    std::map<uint32_t, uint8_t> bytes;
    const uint32_t unit = c.memory == RunKind::Flash ? 64 : EEPROM_BLOCK;
    AddRange(bytes, 0, 2 * unit, [](uint32_t a) { return a * 3 + 1; });
    const std::string file = run.dir.Write("image.hex", IntelHex(bytes));
    const bool succeeded = PerformRun(run.host, {c.memory, file, ERASE_OVERWRITE}).Succeeded();

    EXPECT_EQ(run.host.messages, c.messages);
    EXPECT_EQ(succeeded, c.messages == std::vector<std::string>{"プログラミング終了"});
    // Both units went out whole, each once, and nothing else.
    std::vector<uint8_t> expected = IdentifyBytes();
    const uint8_t command = c.memory == RunKind::Flash ? CMD_WRITE_FLASH_PAGE : CMD_WRITE_EEPROM_BLOCK;
    for (uint32_t at = 0; at < 2 * unit; at += unit) {
        std::vector<uint8_t> data;
        for (uint32_t a = at; a < at + unit; ++a) data.push_back(bytes[a]);
        AppendPlainWrite(expected, command, at, data);
    }
    EXPECT_EQ(run.PcBytes(), expected);
    EXPECT_TRUE(run.Idle());
}

INSTANTIATE_TEST_SUITE_P(Lines, StrayBytes, ::testing::ValuesIn(kCases));
