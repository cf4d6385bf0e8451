/* The bit names of the first USART on the four chips: the mega128 names
 * them without the 0 that the mega88/168/328 give them. */
#ifndef USART_NAMES_H
#define USART_NAMES_H

#include <avr/io.h>

#ifndef RXC0
#define RXC0 RXC
#define UDRE0 UDRE
#define RXEN0 RXEN
#define TXEN0 TXEN
#define U2X0 U2X
#endif

#endif
