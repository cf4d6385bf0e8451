// reply_seeds DIR: writes the well-formed inputs of the reply-stream target
// into DIR, one file each, as the fuzzer's seed corpus.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/fuzz/WellFormedSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reply_seeds DIR\n");
        return 2;
    }
    for (const NamedInput& seed : WellFormedSeeds()) {
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "reply_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
