# tavrin_windows_resources: Tavrin.exe's resources (Tavrin.rc) as an object
# library; a program links it to carry them. The resource script includes
# wxWidgets' own (wx/msw/wx.rc), so wxWidgets_INCLUDE_DIRS must name its
# include folders, as find_package(wxWidgets) sets it.
if(NOT wxWidgets_INCLUDE_DIRS)
  tavrin_suite_left_out("the resources of Tavrin.exe" "wxWidgets for Windows (wxWidgets_INCLUDE_DIRS)")
  return()
endif()

# The pictures, converted from the XPMs the Linux window shows:
# tavrin_picture(<file> <--ico|--bmp> <XPM>...) writes res/<file> in the build tree.
set(tavrin_pictures)
function(tavrin_picture file kind)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/make-pictures.py ${kind} ${sources} ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/make-pictures.py ${sources}
    VERBATIM)
  set(tavrin_pictures ${tavrin_pictures} ${out} PARENT_SCOPE)
endfunction()
tavrin_picture(icon128.ico --ico icon128.xpm)
tavrin_picture(icon129.ico --ico icon129.xpm)
tavrin_picture(bitmap130.bmp --bmp bitmap130.xpm)
tavrin_picture(Tavrin.ico --ico icon128.xpm icon129.xpm)

# windres finds the files the script names (res/...) in its include folders:
# the source tree for the manifest, the build tree for the pictures and
# res/Version.h. It scans only #include lines, so the pictures and the
# manifest are named as the script's dependencies here.
add_library(tavrin_windows_resources OBJECT Tavrin.rc ${tavrin_pictures})
target_include_directories(tavrin_windows_resources PRIVATE ${PROJECT_BINARY_DIR} ${wxWidgets_INCLUDE_DIRS})
set_source_files_properties(Tavrin.rc PROPERTIES
  OBJECT_DEPENDS "${tavrin_pictures};${CMAKE_CURRENT_SOURCE_DIR}/Tavrin.exe.manifest")
