/*
 * Turns a page or block of cells, each with data in the low byte and a flag in the high byte, into
 * its class, its wire bytes and its checksum.
 */
#include "programming/PagePayload.h"

PageClass ClassifyCells(const uint16_t* cells, uint32_t count) {
    uint32_t present = 0;
    for (uint32_t i = 0; i < count; ++i) present += IsPresent(cells[i]) ? 1 : 0;
    if (present == 0) return PageClass::Empty;
    return present == count ? PageClass::Full : PageClass::Partial;
}

uint32_t BuildPayload(const uint16_t* cells, uint32_t count, bool masked, uint8_t* out) {
    if (!masked) {
        for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(cells[i]);
        return count;
    }
    // `out` needs room for 2 * count bytes: cell 0xFF41 goes out as 41 FF.
    for (uint32_t i = 0; i < count; ++i) {
        out[2 * i] = static_cast<uint8_t>(cells[i]);
        out[2 * i + 1] = static_cast<uint8_t>(cells[i] >> 8);
    }
    return 2 * count;
}

uint8_t DataChecksum(const uint16_t* cells, uint32_t count) {
    uint8_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + (cells[i] & 0xFF));
    return sum;
}
