/*
 * Gives the image check each fuzzer input and FailOn its verdict.
 */
#include "tests/fuzz/FuzzEntry.h"
#include "tests/fuzz/ImageFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FailOn(ImageFileViolation(data, size));
}
