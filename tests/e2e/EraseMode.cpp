/*
 * Turns an erase mode into its --erase word; other values give "?".
 */
#include "tests/e2e/EraseMode.h"

const char* EraseOption(EraseMode mode) {
    switch (mode) {
    case EraseMode::Overwrite: return "overwrite";
    case EraseMode::Full: return "full";
    case EraseMode::Page: return "page";
    }
    return "?";
}
