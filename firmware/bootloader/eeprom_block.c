#include "eeprom_block.h"

#include "programming_time.h"
#include "protocol.h"

/* The mega128 names the write strobes EEWE and EEMWE. */
#ifndef EEPE
#define EEPE EEWE
#define EEMPE EEMWE
#endif

uint8_t eeprom_block_valid(flash_addr_t address)
{
    return (address & (EEPROM_BLOCK_SIZE - 1)) == 0 && address <= E2END + 1 - EEPROM_BLOCK_SIZE;
}

uint8_t eeprom_byte(uint16_t address)
{
    loop_until_bit_is_clear(EECR, EEPE);
    EEAR = address;
    EECR |= _BV(EERE);
    return EEDR;
}

/* The boot loader runs with interrupts off, so nothing can come between the
 * two strobes, which must be at most four cycles apart. The programming mode
 * bits are 0 after reset: erase and write in one operation. */
static void eeprom_store(uint16_t address, uint8_t byte)
{
    loop_until_bit_is_clear(EECR, EEPE);
    EEAR = address;
    EEDR = byte;
    EECR |= _BV(EEMPE);
    EECR |= _BV(EEPE);
}

void eeprom_write_block_at(uint16_t address, const uint8_t *block)
{
    for (uint8_t i = 0; i < EEPROM_BLOCK_SIZE; ++i) {
        /* Each write wears the cell and takes 3.4 ms: skip those that hold the byte. */
        if (eeprom_byte(address + i) != block[i]) {
            eeprom_store(address + i, block[i]);
            eeprom_byte_time();
        }
    }
}
