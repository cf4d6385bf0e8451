# Builds an AVR program with avr-gcc beside the host build: the main project's
# compiler is the host's, so the cross compiler is driven by custom commands.
# Sets AVR_TOOLCHAIN_FOUND; when avr-gcc or avr-objcopy is missing, nothing is built.

find_program(AVR_GCC avr-gcc)
find_program(AVR_OBJCOPY avr-objcopy)
find_program(AVR_SIZE avr-size)
if(AVR_GCC AND AVR_OBJCOPY AND AVR_SIZE)
  set(AVR_TOOLCHAIN_FOUND TRUE)
else()
  set(AVR_TOOLCHAIN_FOUND FALSE)
endif()

set(AVR_F_CPU 16000000UL)

# avr_firmware(<name> MCU <mcu> SOURCES <files...> [DEPENDS <files...>]
#              [DEFINITIONS <defs...>] [OPTIONS <flags...>]
#              [BOOT_SIZE <bytes> CODE_LIMIT <bytes>])
# Makes <name>.elf and <name>.hex in the current binary folder and a target
# <name> that builds them with the default build. With CODE_LIMIT, the size is
# printed and a program larger than that fails the build.
function(avr_firmware name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "MCU;BOOT_SIZE;CODE_LIMIT" "SOURCES;DEPENDS;DEFINITIONS;OPTIONS")
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
  set(hex ${CMAKE_CURRENT_BINARY_DIR}/${name}.hex)
  list(TRANSFORM ARG_DEFINITIONS PREPEND -D OUTPUT_VARIABLE definitions)
  set(size_check)
  if(ARG_CODE_LIMIT)
    set(size_check COMMAND ${CMAKE_COMMAND} -DELF=${elf} -DSIZE_TOOL=${AVR_SIZE} -DLIMIT=${ARG_CODE_LIMIT}
                           -DBOOT_SIZE=${ARG_BOOT_SIZE} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/BootSectionSize.cmake)
  endif()
  add_custom_command(
    OUTPUT ${elf} ${hex}
    COMMAND ${AVR_GCC} -mmcu=${ARG_MCU} -DF_CPU=${AVR_F_CPU} ${definitions}
            -std=gnu11 -Os -Wall -Wextra -Werror -flto -ffunction-sections -fdata-sections
            -Wl,--gc-sections ${ARG_OPTIONS} ${ARG_SOURCES} -o ${elf}
    ${size_check}
    COMMAND ${AVR_OBJCOPY} -O ihex -R .eeprom ${elf} ${hex}
    DEPENDS ${ARG_SOURCES} ${ARG_DEPENDS} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/BootSectionSize.cmake
    COMMENT "avr-gcc: ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${hex})
endfunction()
