#include "programming_time.h"

#include "chip.h"

#ifdef BENCH_PROGRAMMING_TIME
#include <util/delay_basic.h>

OUT_OF_LINE void programming_wait(uint8_t tenths_of_ms)
{
    /* 4 cycles a pass: F_CPU / 40000 passes take 0.1 ms. */
    while (tenths_of_ms--)
        _delay_loop_2(F_CPU / 40000);
}
#endif
