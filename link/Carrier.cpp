/*
 * Turns a printf format into a CarrierFault, cutting text longer than 255 bytes.
 */
#include "link/Carrier.h"

#include <cstdarg>
#include <cstdio>

CarrierFault MakeFault(MessageCode code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return {text, code};
}
