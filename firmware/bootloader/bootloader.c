/* The boot loader's start: reset, or a jump from an application, lands on
 * the first word of the boot section. No C run-time start-up is linked (its
 * vector table alone would not fit), so this sets the zero register, the
 * status register and the stack itself; the boot loader has no initialised
 * or zeroed data, and it uses no interrupts. */
#include <avr/io.h>
#include <avr/wdt.h>

#include "application.h"
#include "commands.h"
#include "switch_port.h"
#include "uart.h"

void boot_main(void) __attribute__((used, externally_visible, noreturn));

__attribute__((naked, used, section(".vectors"))) static void boot_reset(void)
{
    __asm__ __volatile__("clr __zero_reg__\n\t"
                         "out __SREG__, __zero_reg__\n\t"
                         "ldi r28, lo8(%0)\n\t"
                         "ldi r29, hi8(%0)\n\t"
                         "out __SP_H__, r29\n\t"
                         "out __SP_L__, r28\n\t"
                         "rjmp boot_main" ::"i"(RAMEND));
}

void boot_main(void)
{
    if (!switch_port_pulled_low(switch_port_index()) && application_present())
        application_start();
    /* An application may have left the watchdog running. After a watchdog
     * reset, the newer watchdog (WDTCSR, mega88/168/328) stays on for as
     * long as the reset flag is set. */
#ifdef WDTCSR
    MCUSR &= ~_BV(WDRF);
#endif
    wdt_disable();
    uart_init();
    commands_serve();
}
