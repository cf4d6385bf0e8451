#include "commands.h"

#include "application.h"
#include "chip.h"
#include "eeprom_block.h"
#include "flash_page.h"
#include "protocol.h"
#include "switch_port.h"
#include "uart.h"

static const uint8_t identity_prefix[] PROGMEM = {IDENTITY_PREFIX};

/* The page or block being received. It needs no initial content, and no
 * start-up code would give it one. */
static uint8_t unit[SPM_PAGESIZE] __attribute__((section(".noinit")));

/* The identity text with the switch-port index as its eighth character. */
static void send_identity(void)
{
#if FLASHEND > 0xFFFF
    flash_addr_t text = pgm_get_far_address(identity_prefix);
#else
    flash_addr_t text = (flash_addr_t)identity_prefix;
#endif
    for (uint8_t i = 0; i < sizeof identity_prefix; ++i)
        uart_send(flash_byte(text + i));
    uart_send('0' + switch_port_index());
    uart_send('\r');
    uart_send('\n');
}

/* The 24-bit address of a header. On a chip with no more than 64 KiB of
 * Flash a nonzero high byte gives 0xFFFF, which no page or block starts at. */
static flash_addr_t receive_address(void)
{
    uint8_t high = uart_receive();
    uint8_t middle = uart_receive();
    uint8_t low = uart_receive();
#if FLASHEND > 0xFFFF
    return ((uint32_t)high << 16) | ((uint16_t)middle << 8) | low;
#else
    if (high != 0)
        return 0xFFFF;
    return ((uint16_t)middle << 8) | low;
#endif
}

/* Reads `count` bytes of a memory at `address` into `unit` (load), or
 * compares them with `unit`. Returns 0 when a byte differs. */
static uint8_t read_unit(uint8_t eeprom, flash_addr_t address, page_index_t count, uint8_t load)
{
    for (page_index_t i = 0; i < count; ++i) {
        uint8_t byte = eeprom ? eeprom_byte(address + i) : flash_byte(address + i);
        if (load)
            unit[i] = byte;
        else if (byte != unit[i])
            return 0;
    }
    return 1;
}

/* Takes `count` cells into `unit`, acknowledging each piece, and returns the
 * sum of their data bytes. A masked cell is a data byte and a flag byte; a
 * kept cell leaves `unit` as it was. */
static uint8_t receive_cells(page_index_t count, uint8_t masked)
{
    uint8_t sum = 0;
    for (page_index_t i = 0; i < count;) {
        uint8_t data = uart_receive();
        sum += data;
        if (!masked || uart_receive() == CELL_WRITE)
            unit[i] = data;
        ++i;
        if (i % PIECE_CELLS == 0 || i == count)
            uart_send(REPLY_CHUNK_OK);
    }
    return sum;
}

/* Programs `unit` into the memory and reads it back. */
static uint8_t program(uint8_t eeprom, flash_addr_t address, page_index_t count)
{
    if (eeprom)
        eeprom_write_block_at(address, unit);
    else
        flash_write_page(address, unit);
    return read_unit(eeprom, address, count, 0) ? RESULT_OK : RESULT_VERIFY_ERROR;
}

/* A plain or masked write of a Flash page or an EEPROM block. A plain write
 * learns of a bad address only in its result, since the PC sends the data
 * right after the header; a masked write is refused before its data. */
static void write_unit(uint8_t command)
{
    uint8_t eeprom = command & WRITE_EEPROM_BIT;
    uint8_t masked = command & WRITE_MASKED_BIT;
    page_index_t count = eeprom ? EEPROM_BLOCK_SIZE : SPM_PAGESIZE;
    flash_addr_t address = receive_address();
    uint8_t valid = eeprom ? eeprom_block_valid(address) : flash_page_valid(address);
    if (masked) {
        uart_send(REPLY_ADDRESS_ERROR - valid);
        if (!valid)
            return;
        /* Kept cells take what the memory holds now. */
        read_unit(eeprom, address, count, 1);
    }
    uint8_t sum = receive_cells(count, masked);
    uint8_t checksum = uart_receive();
    uint8_t result = RESULT_ADDRESS_ERROR;
    if (valid)
        result = checksum != sum ? RESULT_CHECKSUM_ERROR : program(eeprom, address, count);
    uart_send(result);
}

static void erase_page(void)
{
    flash_addr_t address = receive_address();
    uint8_t result = RESULT_ADDRESS_ERROR;
    if (flash_page_valid(address)) {
        flash_page_erased(unit);
        result = program(0, address, SPM_PAGESIZE);
    }
    uart_send(result);
}

static void receive_start(void)
{
    if (uart_receive() == 0 && uart_receive() == 0 && uart_receive() == 0)
        application_start();
}

void commands_serve(void)
{
    for (;;) {
        uint8_t command = uart_receive();
        switch (command) {
        case CMD_IDENTIFY:
            /* The rest of the request, "BTLD", is taken before the answer:
             * arriving while the identity goes out, it would overrun the
             * two-byte receive buffer. */
            for (uint8_t i = 0; i < 4; ++i)
                uart_receive();
            send_identity();
            break;
        case CMD_WRITE_FLASH_PAGE:
        case CMD_WRITE_FLASH_MASKED:
        case CMD_WRITE_EEPROM_BLOCK:
        case CMD_WRITE_EEPROM_MASKED:
            write_unit(command);
            break;
        case CMD_ERASE_FLASH_PAGE:
            erase_page();
            break;
        case CMD_SET_SWITCH_PORT:
            switch_port_store(uart_receive(), unit);
            send_identity();
            break;
        case CMD_START_APPLICATION:
            receive_start();
            break;
        default:
            break;
        }
    }
}

void commands_restart(void)
{
    SP = RAMEND;
    commands_serve();
}
