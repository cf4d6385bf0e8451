// Many Flash and EEPROM runs against the virtual board, each with a random
// fault or none, through the window's core. Every run must end within its
// bound of ticks, report success exactly when its fault did not meet it, give
// the window back and close the link; the process must hold no more
// descriptors and no more memory at the end than after a warm-up.
//
// TAVRIN_SOAK_RUNS sets the number of runs (200 unless set), TAVRIN_SOAK_SEED
// the random seed; the figures go to standard output.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "programming/Protocol.h"
#include "programming/RunRequest.h"
#include "tests/support/virtual-board/BoardRun.h"
#include "tests/soak/ProcessGauge.h"
#include "tests/soak/RunPlan.h"
#include "tests/soak/SoakHost.h"
#include "tests/soak/SoakFault.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_ASAN 1
#endif
#endif

namespace {

const char* const kChips[] = {"", "mega88", "mega168", "mega328", "mega128"};
const std::string kProgrammed = "プログラミング終了";

// The quiet period of an answering board: it would have to stall this long
// within one reply to be cut short (the ticks of a successful run in the
// figures are such stalls).
constexpr int kQuietMs = 20;

// Resident memory may grow by allocator caches between the warm-up and the
// end (about 250 KiB was seen over 1000 runs). Small leaks are LeakSanitizer's
// to find in the sanitizer build; this catches a run that leaks kilobytes.
constexpr long kRssSlackKiB = 1024;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 0) : fallback;
}

std::string Describe(int index, const RunPlan& plan, const Fault& fault, bool hit) {
    std::ostringstream text;
    text << "run " << index << ": " << kChips[plan.row] << (plan.memory == Memory::Flash ? " Flash" : " EEPROM")
         << " erase " << plan.erase << (plan.runFromReset ? " run-from-reset" : "") << ", " << plan.bytes.size()
         << " bytes from 0x" << std::hex << plan.bytes.begin()->first << " to 0x" << plan.bytes.rbegin()->first
         << std::dec << "; fault " << FaultName(fault.kind) << " " << fault.position << " 0x" << std::hex
         << int{fault.value} << " 0x" << fault.address << std::dec << (hit ? " (meets the run)" : " (misses the run)");
    return text.str();
}

// "通信エラー(2-5D)" and "通信エラー(2-A4)" count as one ending, "通信エラー(2-..)":
// the byte is the injected one. "-00" stays: no byte came.
std::string Ending(std::string text) {
    const size_t dash = text.rfind('-');
    if (dash != std::string::npos && text.size() == dash + 4 && text.back() == ')' && text.compare(dash, 3, "-00") != 0)
        text.replace(dash + 1, 2, "..");
    return text;
}

bool Succeeded(const TestHost& host) {
    for (const std::string& m : host.messages)
        if (m.compare(0, kProgrammed.size(), kProgrammed) == 0) return true;
    return false;
}

// What the board sends when the fault leaves the run alone.
std::vector<uint8_t> RepliesWith(const Fault& fault, std::vector<uint8_t> replies) {
    if (fault.kind == FaultKind::WrongByte && fault.position <= replies.size())
        replies[fault.position - 1] = fault.value;
    return replies;
}

struct KindFigures {
    int runs = 0;
    int hit = 0;
    int succeeded = 0;
};

}  // namespace

TEST(Soak, EveryRunEndsAndReportsSuccessExactlyWhenNoFaultMetIt) {
    const int runs = static_cast<int>(EnvNumber("TAVRIN_SOAK_RUNS", 200));
    const unsigned seed = static_cast<unsigned>(EnvNumber("TAVRIN_SOAK_SEED", 20240611));
    const int warmUp = std::max(10, runs / 20);
    std::mt19937 random(seed);

    std::array<KindFigures, kFaultKinds> kinds{};
    std::map<std::string, int> endings;  // the last message of each failed run
    long ticks = 0, maxTicksOfSuccess = 0, descriptorsWarm = 0, residentWarm = 0;
    const long descriptorsStart = OpenDescriptors();
    const long residentStart = ResidentKiB();
    const auto started = std::chrono::steady_clock::now();
    int done = 0;

    for (; done < runs && !HasFailure(); ++done) {
        if (done == warmUp) {
            descriptorsWarm = OpenDescriptors();
            residentWarm = ResidentKiB();
        }
        RunPlan plan = PlanRun(random);
        const RunForecast forecast = ForecastRun(plan);
        const Fault fault = ChooseFault(random, plan, forecast);
        // A line that closes after the last write would fail the start command
        // that follows a success: keep that apart from the faults counted here.
        if (fault.kind == FaultKind::ClosedLine) plan.runFromReset = false;
        const bool hit = Hits(fault, forecast);
        SCOPED_TRACE(Describe(done, plan, fault, hit));

        // The board, the folder and the transcript of a BoardRun, with a host
        // that does not wait out a silent board.
        BoardRun run(kChips[plan.row], BoardOptions(fault, plan.memory));
        SoakHost host(run.board);
        host.SelectEntry(run.board.PtyPath());
        host.quietMs = kQuietMs;
        host.runFromReset = plan.runFromReset;
        const RunKind kind = plan.memory == Memory::Flash ? RunKind::Flash : RunKind::Eeprom;
        PerformRun(host, {kind, run.dir.Write("image.hex", IntelHex(plan.bytes)), plan.erase});
        const std::vector<uint8_t> boardSent = run.Sent("BL");
        const bool success = Succeeded(host);

        EXPECT_EQ(success, !hit) << ::testing::PrintToString(host.messages);
        EXPECT_TRUE(host.Idle());
        for (const TestHost::Progress& p : host.progresses) EXPECT_TRUE(p.destroyed);
        // The bound: each reply may take one full countdown. Every pump that
        // is no tick hands the core a byte the board sent.
        EXPECT_LE(host.ticks, REPLY_TIMEOUT_TICKS * static_cast<long>(forecast.replies.size() + 1));
        EXPECT_LE(host.pumps, host.ticks + static_cast<long>(boardSent.size()));
        if (success) {
            EXPECT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(boardSent, RepliesWith(fault, forecast.replies));
            const std::vector<uint8_t> memory = plan.memory == Memory::Flash ? run.board.Flash() : run.board.Eeprom();
            for (const auto& [address, value] : plan.bytes) {
                ASSERT_LT(address, memory.size());
                ASSERT_EQ(memory[address], value) << "at 0x" << std::hex << address;
            }
            maxTicksOfSuccess = std::max(maxTicksOfSuccess, host.ticks);
        } else {
            ASSERT_FALSE(host.messages.empty());
            EXPECT_NE(host.icons.back(), MessageIcon::Information);
            ++endings[Ending(host.messages.back())];
        }

        KindFigures& figures = kinds[static_cast<size_t>(fault.kind)];
        ++figures.runs;
        figures.hit += hit ? 1 : 0;
        figures.succeeded += success ? 1 : 0;
        ticks += host.ticks;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long descriptorsEnd = OpenDescriptors();
    const long residentEnd = ResidentKiB();
    std::printf("soak: %d runs (seed %u) in %.1f s, %.1f ms a run, %ld ticks in all, at most %ld in a success\n", done,
                seed, seconds, 1000.0 * seconds / std::max(done, 1), ticks, maxTicksOfSuccess);
    std::printf("soak: %-13s %6s %6s %9s %7s\n", "fault", "runs", "met", "succeeded", "failed");
    for (int k = 0; k < kFaultKinds; ++k) {
        const KindFigures& f = kinds[static_cast<size_t>(k)];
        std::printf("soak: %-13s %6d %6d %9d %7d\n", FaultName(static_cast<FaultKind>(k)), f.runs, f.hit, f.succeeded,
                    f.runs - f.succeeded);
    }
    for (const auto& [text, count] : endings) std::printf("soak: %5d ended with \"%s\"\n", count, text.c_str());
    std::printf("soak: descriptors %ld at start, %ld after %d runs, %ld at the end\n", descriptorsStart,
                descriptorsWarm, warmUp, descriptorsEnd);
    std::printf("soak: VmRSS %ld KiB at start, %ld KiB after %d runs, %ld KiB at the end\n", residentStart,
                residentWarm, warmUp, residentEnd);

    ASSERT_GT(done, warmUp);
    EXPECT_EQ(descriptorsEnd, descriptorsWarm);
#ifndef TAVRIN_ASAN
    // AddressSanitizer holds freed memory in quarantine; its leak check covers that build.
    EXPECT_LE(residentEnd - residentWarm, kRssSlackKiB);
#endif
}
