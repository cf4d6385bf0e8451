// Times ReadImageFile as a programming run uses it (a measuring pass, then
// a filling pass into a fresh image) against srec_cat converting the same
// file to binary, on about 1 MiB of data in Intel HEX and in S-records.
// Each side runs as its own process, so that the wall times include the
// start-up of both programs alike. Our peak memory is the child's own
// VmHWM: the max RSS that wait4 reports would include the spawning
// process, whose memory the child shares until it execs.
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "image/ImageBuffer.h"
#include "image/ReadImageFile.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class StderrSink : public MessageSink {
public:
    void ShowMessage(const std::string& text, MessageIcon, MessageId) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        ++count;
    }
    int count = 0;
};

// Peak resident memory of this process since its exec, in KiB.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The child side: one programming run's reading of `path`. Prints the time
// the two passes took in microseconds, the size and the peak memory.
int ReadLikeAProgrammingRun(const char* path) {
    StderrSink sink;
    const auto start = Clock::now();
    uint32_t size = 0, lowest = 0, highest = 0;
    ReadImageFile(sink, path, nullptr, size, lowest, highest);
    auto image = ImageBuffer::Create(uint64_t{size} + 256);
    if (!image) return 2;
    lowest = highest = 0;
    const int result = ReadImageFile(sink, path, image.get(), size, lowest, highest);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    std::printf("%lld %u %ld\n", static_cast<long long>(took.count()), size, PeakKiB());
    return result == 1 && sink.count == 0 ? 0 : 1;
}

struct Run {
    double seconds = 0;
    std::string output;
};

Run Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);

    Run run;
    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char buffer[256];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Compare(const std::string& self, const std::string& file, const char* toolFormat, const std::string& dir,
             int runs, long idleKiB) {
    std::vector<double> ours, inside, tool;
    long oursKiB = 0;
    uint32_t size = 0;
    for (int i = 0; i < runs; ++i) {
        const Run a = Spawn({self, "--read", file});
        long long micros = 0;
        long peakKiB = 0;
        std::sscanf(a.output.c_str(), "%lld %u %ld", &micros, &size, &peakKiB);
        ours.push_back(a.seconds);
        inside.push_back(static_cast<double>(micros) / 1e6);
        oursKiB = std::max(oursKiB, peakKiB);
        tool.push_back(Spawn({"srec_cat", file, toolFormat, "-o", dir + "/out.bin", "-Binary"}).seconds);
    }
    const double imageKiB = (uint64_t{size} + 256) * 2 / 1024.0;
    std::printf("%s (%ju bytes, %u cells)\n", std::filesystem::path(file).filename().c_str(),
                static_cast<uintmax_t>(std::filesystem::file_size(file)), size);
    std::printf("  ours, process wall     %8.2f ms (both passes inside: %.2f ms)\n", Median(ours) * 1e3,
                Median(inside) * 1e3);
    std::printf("  srec_cat, process wall %8.2f ms\n", Median(tool) * 1e3);
    std::printf("  ratio ours/srec_cat    %8.3f\n", Median(ours) / Median(tool));
    std::printf("  our peak memory %ld KiB = idle process %ld + image %.0f + %.0f more\n", oursKiB, idleKiB,
                imageKiB, static_cast<double>(oursKiB - idleKiB) - imageKiB);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return ReadLikeAProgrammingRun(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--idle") == 0) {
        std::printf("%ld\n", PeakKiB());
        return 0;
    }
    size_t dataBytes = 1 << 20;
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bytes") == 0 && i + 1 < argc) {
            dataBytes = std::stoul(argv[++i]);
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::stoi(argv[++i]));
        } else {
            std::printf("usage: %s [--bytes N] [--runs N]\n", argv[0]);
            return argv[i] == std::string("--help") ? 0 : 2;
        }
    }

    char pattern[] = "/tmp/bench-image-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    const std::string dir = pattern;
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    int status = 0;
    try {
        // Random bytes, so that no reader gains from repeated data.
        {
            std::vector<char> data(dataBytes);
            std::mt19937 random(20240601);
            for (auto& byte : data) byte = static_cast<char>(random());
            std::ofstream(dir + "/data.bin", std::ios::binary)
                .write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        Spawn({"srec_cat", dir + "/data.bin", "-Binary", "-o", dir + "/data.hex", "-Intel"});
        // Past 65535 records srec_cat counts them in an S6 record, which the
        // reader refuses (no board's image comes near), so leave the count out.
        Spawn({"srec_cat", dir + "/data.bin", "-Binary", "-o", dir + "/data.srec", "-Motorola",
               "-execution-start-address", "0", "-disable=data-count"});

        const long idleKiB = std::stol(Spawn({self, "--idle"}).output);
        std::printf("%zu data bytes, median of %d runs\n", dataBytes, runs);
        Compare(self, dir + "/data.hex", "-Intel", dir, runs, idleKiB);
        Compare(self, dir + "/data.srec", "-Motorola", dir, runs, idleKiB);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_image: %s\n", e.what());
        status = 1;
    }
    std::filesystem::remove_all(dir);
    return status;
}
