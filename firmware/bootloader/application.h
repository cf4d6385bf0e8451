/* The application in the Flash below the boot section. */
#ifndef APPLICATION_H
#define APPLICATION_H

#include <stdint.h>

/* An erased reset vector (0xFFFF) means that no application has been written. */
uint8_t application_present(void);

/* Jumps to the reset vector. The USART stays as it is: turning its
 * transmitter off here would leave a simulated chip's UDRE flag clear, and
 * an application that enables it again would wait for it forever. */
void application_start(void) __attribute__((noreturn));

#endif
