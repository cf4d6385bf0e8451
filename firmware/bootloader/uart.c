#include "uart.h"

#include "chip.h"
#include "commands.h"
#include "usart_names.h"

#define BAUD 19200
#include <util/setbaud.h>

/* One pass of the wait loop takes 8 cycles: about 2 s. */
#define SILENCE_PASSES (F_CPU / 4)

void uart_init(void)
{
    UBRR0H = UBRRH_VALUE;
    UBRR0L = UBRRL_VALUE;
#if USE_2X
    UCSR0A = _BV(U2X0);
#endif
    /* The frame format after reset is already 8N1. */
    UCSR0B = _BV(RXEN0) | _BV(TXEN0);
}

void uart_send(uint8_t byte)
{
    loop_until_bit_is_set(UCSR0A, UDRE0);
    UDR0 = byte;
}

uint8_t uart_receive(void)
{
    __uint24 passes = SILENCE_PASSES;
    while (bit_is_clear(UCSR0A, RXC0)) {
        if (--passes == 0)
            commands_restart();
    }
    return UDR0;
}
