/*
 * Gives the reply-stream check each fuzzer input and FailOn its verdict.
 */
#include "tests/fuzz/FuzzEntry.h"
#include "tests/fuzz/ReplyStreamFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FailOn(ReplyStreamViolation(data, size));
}
