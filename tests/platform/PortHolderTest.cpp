#include "platform/PortHolder.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/platform/PtyPair.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// One open descriptor of a process: what its /proc/<pid>/fd link names and,
// for a pty master, its /proc/<pid>/fdinfo text.
struct OpenFile {
    std::string target;
    std::string fdInfo = {};
};

// A /proc tree of made-up processes around a real pty, as the kernel lays it
// out: /proc/<pid>/comm, fd/<n> links, fdinfo/<n>.
class PortHolderTest : public ::testing::Test {
protected:
    void AddProcess(pid_t pid, const std::string& name, const std::vector<OpenFile>& files) {
        const fs::path process = proc / std::to_string(pid);
        fs::create_directories(process / "fd");
        fs::create_directories(process / "fdinfo");
        std::ofstream(process / "comm") << name << "\n";
        int fd = 3;
        for (const OpenFile& file : files) {
            fs::create_symlink(file.target, process / "fd" / std::to_string(fd));
            std::ofstream(process / "fdinfo" / std::to_string(fd)) << "pos:\t0\nflags:\t02\n" << file.fdInfo;
            ++fd;
        }
    }
    // The master of pts/<index> reads as the multiplexer.
    static OpenFile Master(const std::string& index) { return {"/dev/ptmx", "mnt_id:\t24\ntty-index:\t" + index + "\n"}; }
    std::string Index() const { return fs::path(board.SlavePath()).filename().string(); }

    TempDir dir;
    const fs::path proc = dir.Path() / "proc";
    PtyPair board;
};

TEST_F(PortHolderTest, UsersAreTheOtherProcessesWithThePortOpenButNotThePtysOtherEnd) {
    const std::string slave = board.SlavePath();
    AddProcess(40, "bash", {{"/dev/null"}});
    // The program that plays the board holds the master and a slave of its
    // own; a master opened through the devpts mount reads as its ptmx.
    AddProcess(90, "virtual-board", {Master(Index()), {slave}});
    AddProcess(95, "xterm", {{slave}, {"/dev/pts/ptmx", Master(Index()).fdInfo}});
    AddProcess(100, "cat", {{"/dev/null"}, {slave}});
    // The master of another pair makes no other end of this one.
    AddProcess(150, "screen", {Master(Index() + "0"), {slave}});
    AddProcess(::getpid(), "self", {{slave}});
    fs::create_directories(proc / "self");
    const std::string byId = dir.Path() / "usb-board-if00-port0";
    fs::create_symlink(slave, byId);

    for (const std::string& path : {slave, byId}) {
        SCOPED_TRACE(path);
        const std::vector<PortHolder> users = FindPortUsers(path, proc.string());
        ASSERT_EQ(users.size(), 2u);
        EXPECT_EQ(users[0].pid, 100);
        EXPECT_EQ(users[0].name, "cat");
        EXPECT_EQ(users[1].pid, 150);
        EXPECT_EQ(users[1].name, "screen");

        // Without a lock the holder is the first user, not the pty's other end.
        const std::optional<PortHolder> holder = FindPortHolder(path, proc.string());
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->pid, 100);
        EXPECT_EQ(holder->name, "cat");
    }
}

TEST_F(PortHolderTest, NoUserIsSeenWhereNoneHoldsThePortOrThePortIsMissing) {
    AddProcess(90, "virtual-board", {Master(Index()), {board.SlavePath()}});
    AddProcess(100, "cat", {{"/dev/null"}});
    for (const std::string& path : {board.SlavePath(), dir.File("no-such-tty"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(FindPortUsers(path, proc.string()).empty());
        EXPECT_FALSE(FindPortHolder(path, proc.string()).has_value());
    }
}

}  // namespace
