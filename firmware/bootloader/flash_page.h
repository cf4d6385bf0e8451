/* Flash pages: which the PC may write, and programming one by
 * self-programming (SPM) from the boot section. */
#ifndef FLASH_PAGE_H
#define FLASH_PAGE_H

#include <stdint.h>

#include "chip.h"

/* A page the PC may write or erase: page-aligned and below the boot section. */
uint8_t flash_page_valid(flash_addr_t address);

/* Fills a page buffer with the content of an erased page. */
void flash_page_erased(uint8_t *page);

/* Erases the page at `address` and writes `page` (SPM_PAGESIZE bytes) into
 * it. The address is not checked here. */
void flash_write_page(flash_addr_t address, const uint8_t *page);

#endif
