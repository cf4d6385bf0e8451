/*
 * Tests for an application by its first Flash word and enters it there.
 */
#include "application.h"

#include "chip.h"

uint8_t application_present(void)
{
    return flash_word(0) != 0xFFFF;
}

void application_start(void)
{
    /* ijmp jumps to the word address in Z (r31:r30), here 0. */
    __asm__ __volatile__("clr r30\n\t"
                         "clr r31\n\t"
                         "ijmp");
    __builtin_unreachable();
}
