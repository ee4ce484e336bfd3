# The 32-bit Windows build (cmake/toolchains/mingw-w64-i686.cmake): the plug-in module as a PE
# DLL with resources compiled by windres, the host's DLL and program on the platform's own
# windows, resources, plug-in loading and image codecs, and test programs that run under Wine.
# The module's sources are the same files as on Linux.
enable_language(RC)

# The mingw runtime DLLs the programs and the module need, copied beside them.
set(KESTRUM_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE _dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_dll}")
    message(FATAL_ERROR "mingw runtime ${dll} not found")
  endif()
  list(APPEND KESTRUM_MINGW_RUNTIME_DLLS ${_dll})
endforeach()
file(COPY ${KESTRUM_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
file(COPY ${KESTRUM_MINGW_RUNTIME_DLLS} DESTINATION ${KESTRUM_PLUGIN_DIR})

add_subdirectory(minihost/platform/windows)

# The plug-in module: the same sources as on Linux, linked against the host's DLL.
include(KestrumSources)
add_library(kestrum_objects OBJECT ${KESTRUM_SOURCES})
target_include_directories(kestrum_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kestrum_objects PRIVATE kestrum_warnings)
add_host_plugin(kestrum OBJECTS kestrum_objects RESOURCES resources/kestrum.rc)

add_subdirectory(tests/windows)
