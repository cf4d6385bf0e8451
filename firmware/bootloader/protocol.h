/* The bytes that cross the serial line between the PC and the boot loader.
 * Written here from the protocol and not shared with the tool's
 * programming/Protocol.h on purpose: the boot loader is an independent peer
 * of the PC side, and the tests check the two against each other. */
#ifndef PROTOCOL_H
#define PROTOCOL_H

/* Commands. Every command except the identification request and the
 * switch-port setting carries a 24-bit byte address, high byte first. */
#define CMD_IDENTIFY            0x2A /* followed by "BTLD" */
#define CMD_WRITE_FLASH_PAGE    0x22
#define CMD_WRITE_FLASH_MASKED  0x23
#define CMD_WRITE_EEPROM_BLOCK  0x24
#define CMD_WRITE_EEPROM_MASKED 0x25
#define CMD_ERASE_FLASH_PAGE    0x26
#define CMD_SET_SWITCH_PORT     0x28 /* followed by the port index as a byte */
#define CMD_START_APPLICATION   0x29 /* followed by three zero bytes */

/* In the four write commands, bit 0 marks the masked writes and bit 2 the
 * EEPROM ones. */
#define WRITE_MASKED_BIT 0x01
#define WRITE_EEPROM_BIT 0x04

/* Answers to a header or to a piece of data. REPLY_READY lies right below
 * REPLY_ADDRESS_ERROR, so that one subtraction picks the answer. */
#define REPLY_READY         0x40
#define REPLY_ADDRESS_ERROR 0x41
#define REPLY_CHUNK_OK      0x42

/* Outcome of a page or block, after its checksum byte. */
#define RESULT_OK             0x80
#define RESULT_ADDRESS_ERROR  0x81
#define RESULT_VERIFY_ERROR   0x82
#define RESULT_CHECKSUM_ERROR 0x83

/* A masked cell is a data byte and a flag byte; this flag writes the byte,
 * any other keeps what the memory holds. */
#define CELL_WRITE 0x00

/* The PC sends at most this many cells before it waits for REPLY_CHUNK_OK. */
#define PIECE_CELLS 32

#define EEPROM_BLOCK_SIZE 16

_Static_assert((CMD_WRITE_FLASH_PAGE & (WRITE_MASKED_BIT | WRITE_EEPROM_BIT)) == 0 &&
                   (CMD_WRITE_FLASH_MASKED & (WRITE_MASKED_BIT | WRITE_EEPROM_BIT)) == WRITE_MASKED_BIT &&
                   (CMD_WRITE_EEPROM_BLOCK & (WRITE_MASKED_BIT | WRITE_EEPROM_BIT)) == WRITE_EEPROM_BIT &&
                   (CMD_WRITE_EEPROM_MASKED & (WRITE_MASKED_BIT | WRITE_EEPROM_BIT)) ==
                       (WRITE_MASKED_BIT | WRITE_EEPROM_BIT),
               "the write commands carry their kind in bits 0 and 2");
_Static_assert(REPLY_READY == REPLY_ADDRESS_ERROR - 1, "a masked header is answered by subtraction");

#endif
