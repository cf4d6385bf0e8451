/* EEPROM blocks of 16 bytes, and the EEPROM's bytes. */
#ifndef EEPROM_BLOCK_H
#define EEPROM_BLOCK_H

#include <stdint.h>

#include "chip.h"

/* A block the PC may write: 16-aligned and wholly inside the EEPROM. */
uint8_t eeprom_block_valid(flash_addr_t address);

uint8_t eeprom_byte(uint16_t address);

/* Writes the bytes of `block` that differ from what the EEPROM holds. */
void eeprom_write_block_at(uint16_t address, const uint8_t *block);

#endif
