/* The switch port: the pin that, pulled low at reset, keeps the boot loader
 * from starting the application. The index chosen by the PC is kept in the
 * first byte of SWITCH_PAGE, the last page of the boot section, which holds
 * nothing else; an erased page (or any byte that is no index) selects the
 * default, the port that the PC's setting dialog preselects. */
#ifndef SWITCH_PORT_H
#define SWITCH_PORT_H

#include <stdint.h>

/* Ports by index: PB5, PD2 on the mega88/168/328; PB7, PD7, PE7, PG4 on the mega128. */
#if defined(__AVR_ATmega128__)
#define SWITCH_PORT_COUNT 4
#define SWITCH_PORT_DEFAULT 3
#else
#define SWITCH_PORT_COUNT 2
#define SWITCH_PORT_DEFAULT 1
#endif

uint8_t switch_port_index(void);

/* Keeps `index` when it names a port and differs from the setting, using
 * `page` (SPM_PAGESIZE bytes) as the buffer for the new page content. */
void switch_port_store(uint8_t index, uint8_t *page);

/* Samples the pin of port `index` with its pull-up on, and leaves the pin as
 * reset left it. */
uint8_t switch_port_pulled_low(uint8_t index);

#endif
