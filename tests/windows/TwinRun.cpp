#include "tests/windows/TwinRun.h"

#include <regex>
#include <sstream>

#include "tests/support/SameMemory.h"
#include "tests/support/cli/CliEvents.h"
#include "tests/support/wine/WineCli.h"

namespace {

std::vector<std::string> WithPort(std::vector<std::string> args, const std::string& port, bool json) {
    args.insert(args.end(), {"--port", port});
    if (json) args.push_back("--json");
    return args;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// `text` with what names the system's own things replaced: the port's name,
// as it stands in plain text and inside JSON strings, by "<port>"
// (/dev/pts/N against \\.\COMn); the system's error number in the message
// of a lost line or a failed call of the link ("line 261: 送信エラー(5)":
// errno on Linux, a Windows error code under Wine) by "<error>".
std::string SystemNeutral(std::string text, const std::string& port) {
    const std::string quoted = JsonValue(port).dump();
    ReplaceAll(text, quoted.substr(1, quoted.size() - 2), "<port>");
    ReplaceAll(text, port, "<port>");
    static const std::regex errorNumber("(line [0-9]+(\\([0-9]+\\))?: [^ (\"]+エラー\\()[0-9]+\\)");
    return std::regex_replace(text, errorNumber, "$1<error>)");
}

// Equal texts, or the first line where they part (a transcript of a whole
// Flash is far too long to print whole).
::testing::AssertionResult SameLines(const std::string& windows, const std::string& linux_) {
    if (windows == linux_) return ::testing::AssertionSuccess();
    std::istringstream a(windows), b(linux_);
    std::string lineA, lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return ::testing::AssertionFailure() << "they differ in their last line end";
        if (!moreA || !moreB || lineA != lineB)
            return ::testing::AssertionFailure() << "line " << number << " differs:\n  under Wine: "
                                                 << (moreA ? lineA : "(none)")
                                                 << "\n  on Linux:   " << (moreB ? lineB : "(none)");
    }
}

}  // namespace

TwinRun::TwinRun(const TwinCase& c) : onLinux(c.chip, c.boardOptions), underWine(c.chip, c.boardOptions) {
    std::string windowsArg = c.samePort;
    if (c.samePort.empty()) {
        linuxPort = onLinux.board.PtyPath();
        com.PointAt(underWine.board.PtyPath());
        windowsArg = com.Name();
        windowsPort = "\\\\.\\" + windowsArg;
    } else {
        linuxPort = windowsPort = c.samePort;
    }
    linuxRun = RunCli({WithPort(c.args, linuxPort, c.json), onLinux.dir.Path(), false});
    windowsRun = RunWindowsCli({WithPort(c.args, windowsArg, c.json), underWine.dir.Path(), false});
}

void ExpectSameRun(const TwinCase& c) {
    const TwinRun twin(c);
    const CliRun& onLinux = twin.linuxRun;
    const CliRun& underWine = twin.windowsRun;
    EXPECT_EQ(underWine.status, onLinux.status) << underWine.err;
    EXPECT_TRUE(SameLines(SystemNeutral(underWine.out, twin.windowsPort), SystemNeutral(onLinux.out, twin.linuxPort)));
    EXPECT_TRUE(SameLines(SystemNeutral(underWine.err, twin.windowsPort), SystemNeutral(onLinux.err, twin.linuxPort)));
    if (c.json) {
        SCOPED_TRACE("the events of tavrin-cli.exe");
        JsonEvents(underWine.out);
    }
    EXPECT_TRUE(SameLines(twin.underWine.board.Transcript(), twin.onLinux.board.Transcript()))
        << "the bytes on the line";
    EXPECT_TRUE(SameMemory(twin.underWine.board.Flash(), twin.onLinux.board.Flash())) << "Flash";
    EXPECT_TRUE(SameMemory(twin.underWine.board.Eeprom(), twin.onLinux.board.Eeprom())) << "EEPROM";
}
