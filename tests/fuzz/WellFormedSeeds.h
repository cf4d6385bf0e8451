// Inputs of the reply-stream target whose replies are all right: a board of
// each kind answering each run in each erase mode, as one block and in
// slices. The seed corpus of the fuzzer and the base of the replay tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NamedInput {
    std::string name;  // usable as a file name and a test name
    std::vector<uint8_t> bytes;
};

std::vector<NamedInput> WellFormedSeeds();
