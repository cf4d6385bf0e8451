// The faults the soak injects into a run through the virtual board's options,
// and whether a run meets the fault it was given.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/soak/RunForecast.h"

enum class FaultKind { None, Silence, WrongByte, ResultError, VerifyError, ClosedLine };
constexpr int kFaultKinds = 6;

struct Fault {
    FaultKind kind = FaultKind::None;
    uint64_t position = 0;  // reply byte (from 1) or, for a closed line, commands before it closes
    uint8_t value = 0;      // the byte sent instead
    uint32_t address = 0;   // the page or block that fails verification
};

const char* FaultName(FaultKind kind);

// A fault for the run at random: most meet the run, some fall past its end
// or on a page it does not write.
Fault ChooseFault(std::mt19937& random, const RunPlan& plan, const RunForecast& forecast);

std::vector<std::string> BoardOptions(const Fault& fault, Memory memory);

// True when the fault changes what the PC receives in this run. A wrong byte
// in the three identity bytes the PC does not compare changes nothing.
bool Hits(const Fault& fault, const RunForecast& forecast);
