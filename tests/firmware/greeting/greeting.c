/* The application the firmware tests program through the boot loader: it
 * greets over the USART at 19200 baud when it starts and again for every
 * byte it receives, so that a PC that opens its port late can ask for it. */
#include <avr/io.h>
#include <avr/pgmspace.h>

#define BAUD 19200
#include <util/setbaud.h>

#include "firmware/bootloader/usart_names.h"

#define STRINGIFY(name) #name
#define TEXT(name) STRINGIFY(name)

static const char greeting[] PROGMEM = "Hello from the " TEXT(__AVR_DEVICE_NAME__) " application\r\n";

static void send(char c)
{
    loop_until_bit_is_set(UCSR0A, UDRE0);
    UDR0 = c;
}

static void greet(void)
{
    for (const char *p = greeting; pgm_read_byte(p) != '\0'; ++p)
        send(pgm_read_byte(p));
}

int main(void)
{
    UBRR0H = UBRRH_VALUE;
    UBRR0L = UBRRL_VALUE;
#if USE_2X
    UCSR0A |= _BV(U2X0);
#else
    UCSR0A &= ~_BV(U2X0);
#endif
    UCSR0B = _BV(RXEN0) | _BV(TXEN0);
    greet();
    for (;;) {
        loop_until_bit_is_set(UCSR0A, RXC0);
        (void)UDR0;
        greet();
    }
}
