#include "switch_port.h"

#include <util/delay_basic.h>

#include "chip.h"
#include "flash_page.h"

static volatile uint8_t *switch_pin_input(uint8_t index)
{
#if defined(__AVR_ATmega128__)
    return index == 0 ? &PINB : index == 1 ? &PIND : index == 2 ? &PINE : &PING;
#else
    return index == 0 ? &PINB : &PIND;
#endif
}

static uint8_t switch_pin_mask(uint8_t index)
{
#if defined(__AVR_ATmega128__)
    /* PB7, PD7 and PE7 are all bit 7. */
    return index == 3 ? _BV(PG4) : _BV(7);
#else
    return index == 0 ? _BV(PB5) : _BV(PD2);
#endif
}

OUT_OF_LINE uint8_t switch_port_index(void)
{
    uint8_t index = flash_byte(SWITCH_PAGE);
    return index < SWITCH_PORT_COUNT ? index : SWITCH_PORT_DEFAULT;
}

void switch_port_store(uint8_t index, uint8_t *page)
{
    if (index >= SWITCH_PORT_COUNT || index == switch_port_index())
        return;
    flash_page_erased(page);
    page[0] = index;
    flash_write_page(SWITCH_PAGE, page);
}

uint8_t switch_port_pulled_low(uint8_t index)
{
    volatile uint8_t *in = switch_pin_input(index);
    /* Each port's PINx, DDRx and PORTx registers follow each other. */
    volatile uint8_t *port = in + 2;
    uint8_t mask = switch_pin_mask(index);
    /* The pin is an input after reset: its DDRx bit is 0. */
    *port |= mask;
    /* Let the pull-up (20-50 kOhm) charge the pin and its wiring: 256 passes
     * of 3 cycles, 48 us. */
    _delay_loop_1(0);
    uint8_t low = !(*in & mask);
    *port &= ~mask;
    return low;
}
