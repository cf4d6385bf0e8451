/*
 * Turns an erase mode into its --erase word; other values give "?".
 */
#include "tests/e2e/EraseOption.h"

const char* EraseOption(EraseMode mode) {
    switch (mode) {
    case ERASE_OVERWRITE: return "overwrite";
    case ERASE_FULL: return "full";
    case ERASE_PAGE: return "page";
    }
    return "?";
}
