/* The simulator performs a self-programming operation at once. The benchmark
 * build (BENCH_PROGRAMMING_TIME) waits as long as the chip would, so that a
 * measured run takes the time it takes on a board: the datasheet's 4.5 ms for
 * a Flash page erase and as much for the page write, 3.4 ms for each EEPROM
 * byte written. */
#ifndef PROGRAMMING_TIME_H
#define PROGRAMMING_TIME_H

#include <stdint.h>

#ifdef BENCH_PROGRAMMING_TIME
void programming_wait(uint8_t tenths_of_ms);
#define flash_page_time() programming_wait(90)
#define eeprom_byte_time() programming_wait(34)
#else
#define flash_page_time() ((void)0)
#define eeprom_byte_time() ((void)0)
#endif

#endif
