/* The serial line to the PC on the first USART: 19200 baud, 8N1, polled. */
#ifndef UART_H
#define UART_H

#include <stdint.h>

void uart_init(void);
void uart_send(uint8_t byte);

/* Waits for the next byte. When the PC stays silent for about 2 s it gives
 * up the command it was in and restarts the command loop, so that a PC that
 * vanished in the middle of a page cannot leave the boot loader eating the
 * next identification request as page data. */
uint8_t uart_receive(void);

#endif
