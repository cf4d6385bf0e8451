# Sources that hold one operating system's side of a service are named after
# it: SerialPortLinux.cpp, SerialPortWindows.cpp. tavrin_os_sources(<var> <dir>)
# sets <var> to the .cpp files of <dir> that the target system builds: the
# shared ones and its own, never the other system's.
# TAVRIN_OS is the suffix of the target's own files, for lists written out.
if(WIN32)
  set(TAVRIN_OS Windows)
else()
  set(TAVRIN_OS Linux)
endif()

function(tavrin_os_sources var dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "Linux\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "Windows\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
