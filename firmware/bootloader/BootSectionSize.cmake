# Prints the size of a linked boot loader and fails when its code reaches
# into the switch-port page, or when it has data that no start-up code would
# initialise (the boot loader links none).
# Arguments: -DELF=<file> -DSIZE_TOOL=<avr-size> -DLIMIT=<bytes> -DBOOT_SIZE=<bytes>
execute_process(COMMAND ${SIZE_TOOL} -A ${ELF} OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${SIZE_TOOL} failed on ${ELF}")
endif()
foreach(section text data bss)
  set(${section} 0)
  if(sections MATCHES "\n\\.${section}[ \t]+([0-9]+)")
    set(${section} ${CMAKE_MATCH_1})
  endif()
endforeach()
cmake_path(GET ELF STEM name)
message(STATUS "${name}: ${text} bytes of code, ${LIMIT} available "
               "(boot section ${BOOT_SIZE} bytes less the switch-port page)")
if(text GREATER LIMIT)
  message(FATAL_ERROR "${name} reaches into its switch-port page")
endif()
if(NOT data EQUAL 0 OR NOT bss EQUAL 0)
  message(FATAL_ERROR "${name} has ${data} bytes of .data and ${bss} of .bss, which nothing initialises")
endif()
