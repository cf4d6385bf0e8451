/* What differs between the four chips the boot loader is built for.
 * BOOT_START (first byte of the boot section) and SWITCH_PAGE (the page that
 * keeps the switch-port setting) come from the build, which also places the
 * code and that page there. */
#ifndef CHIP_H
#define CHIP_H

#include <avr/io.h>
#include <avr/pgmspace.h>
#include <stdint.h>

#if !defined(BOOT_START) || !defined(SWITCH_PAGE)
#error "the build defines BOOT_START and SWITCH_PAGE"
#endif

/* The identity text is this prefix, the switch-port index as a digit, CR LF. */
#if defined(__AVR_ATmega88__)
#define IDENTITY_PREFIX 'B', 'L', '0', '0', '8', '8', '1'
#elif defined(__AVR_ATmega168__)
#define IDENTITY_PREFIX 'B', 'L', '0', '1', '6', '8', '1'
#elif defined(__AVR_ATmega328P__)
#define IDENTITY_PREFIX 'B', 'L', '0', '3', '2', '8', '1'
#elif defined(__AVR_ATmega128__)
#define IDENTITY_PREFIX 'B', 'L', '0', '1', '2', '8', '1'
#else
#error "the boot loader knows the ATmega88, ATmega168, ATmega328P and ATmega128"
#endif

/* Above 64 KiB, Flash is read with ELPM and addressed with 32 bits. */
#if FLASHEND > 0xFFFF
typedef uint32_t flash_addr_t;
#define flash_byte(address) pgm_read_byte_far(address)
#define flash_word(address) pgm_read_word_far(address)
#else
typedef uint16_t flash_addr_t;
#define flash_byte(address) pgm_read_byte(address)
#define flash_word(address) pgm_read_word(address)
#endif

/* avr-gcc copies small functions into each caller; in a boot section with
 * no room to spare, those with several callers keep one shared copy. */
#define OUT_OF_LINE __attribute__((noinline))

/* Counts bytes within a page: one register where a page has fewer than 256. */
#if SPM_PAGESIZE > 255
typedef uint16_t page_index_t;
#else
typedef uint8_t page_index_t;
#endif

#endif
