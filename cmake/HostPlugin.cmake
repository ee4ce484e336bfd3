# add_host_plugin(NAME OBJECTS target RESOURCES rc-file)
# A plug-in module as the host loads it: a MODULE library with no prefix and the suffix .dlt,
# hidden visibility, linked against libminihost with -z defs so that a host symbol the module
# uses and the host lacks fails the build.
function(add_host_plugin name)
  cmake_parse_arguments(P "" "OBJECTS;RESOURCES" "" ${ARGN})
  if(WIN32)
    _add_windows_host_plugin(${name} ${P_OBJECTS} ${P_RESOURCES})
    return()
  endif()
  add_library(${name} MODULE $<TARGET_OBJECTS:${P_OBJECTS}>)
  compile_resources(${name} ${P_RESOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".dlt"
    LIBRARY_OUTPUT_DIRECTORY ${KESTRUM_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE minihost kestrum_warnings kestrum_sanitizers)
  # clang links the sanitizer runtimes into programs only, so a sanitized module has undefined
  # runtime symbols by design; the normal build keeps the check.
  if(NOT (KESTRUM_SANITIZE OR KESTRUM_FUZZ))
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
endfunction()

# On Windows: a DLL named NAME.dlt whose resources windres compiles from the script, linked
# against the host's DLL. A PE link resolves every symbol anyway, so no -z defs is needed. The
# system calls DllMain through the image's entry point (the runtime's startup, which runs the
# static initialisers first), so the export table holds the library functions only.
function(_add_windows_host_plugin name objects rc)
  get_filename_component(rc_abs ${rc} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  add_library(${name} MODULE $<TARGET_OBJECTS:${objects}> ${rc_abs})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".dlt"
    LIBRARY_OUTPUT_DIRECTORY ${KESTRUM_PLUGIN_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${KESTRUM_PLUGIN_DIR})
  target_link_libraries(${name} PRIVATE minihost kestrum_warnings user32 comctl32)
endfunction()
