#include "flash_page.h"

#include <avr/boot.h>

#include "programming_time.h"

/* Flash words are little-endian, as the bytes lie in the page buffer. */
typedef uint16_t flash_word_t __attribute__((may_alias));

OUT_OF_LINE uint8_t flash_page_valid(flash_addr_t address)
{
    return (address & (SPM_PAGESIZE - 1)) == 0 && address < BOOT_START;
}

OUT_OF_LINE void flash_page_erased(uint8_t *page)
{
    for (page_index_t i = 0; i < SPM_PAGESIZE; ++i)
        page[i] = 0xFF;
}

void flash_write_page(flash_addr_t address, const uint8_t *page)
{
    boot_page_erase(address);
    boot_spm_busy_wait();
    const flash_word_t *words = (const flash_word_t *)page;
    for (page_index_t i = 0; i < SPM_PAGESIZE; i += 2)
        boot_page_fill(address + i, *words++);
    boot_page_write(address);
    boot_spm_busy_wait();
    flash_page_time();
    /* The application section reads as garbage until it is enabled again. */
    boot_rww_enable();
    boot_spm_busy_wait();
}
