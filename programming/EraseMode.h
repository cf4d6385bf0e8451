// The erase modes of the FLASH and EEPROM groups, with the numbers that the
// settings file stores (FlashErase, EepromErase) and the window's radio
// buttons stand for. Page erase is Flash only. The members that hold a mode
// stay plain integers: a hand-edited settings file may hold any number, and
// it is kept as it stands.
#pragma once

#include <cstdint>

enum EraseMode : int32_t {
    ERASE_OVERWRITE = 0,   // "上書き": only the bytes the file gives are written
    ERASE_FULL = 1,        // "全消去": the whole memory is covered
    ERASE_PAGE = 2,        // "ページ消去": pages with data are rewritten whole
};
