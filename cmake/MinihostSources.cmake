# The host's sources that every platform shares, for the Linux and the Windows build: each
# concept folder of minihost/ whole. What a platform does its own way lives in its folder under
# minihost/platform/, which that platform's build adds whole.
set(_minihost_dir ${CMAKE_SOURCE_DIR}/minihost)
file(GLOB MINIHOST_SHARED_SOURCES CONFIGURE_DEPENDS
  ${_minihost_dir}/core/*.cpp ${_minihost_dir}/modules/*.cpp ${_minihost_dir}/process/*.cpp
  ${_minihost_dir}/bmm/*.cpp ${_minihost_dir}/mapping/*.cpp ${_minihost_dir}/ui/*.cpp
  ${_minihost_dir}/scene/*.cpp ${_minihost_dir}/render/*.cpp ${_minihost_dir}/plainmap/*.cpp
  ${_minihost_dir}/analysis/*.cpp)

# The byte layout of compiled resources, as a small library of its own: the host reads modules'
# resources through it and the resource compiler writes them through it, and the compiler does
# not link the host. An object library, so that its functions are the host library's own
# exports, as every other host service is, on either platform.
file(GLOB MINIHOST_COMPILED_RESOURCES_SOURCES CONFIGURE_DEPENDS
  ${_minihost_dir}/compiled_resources/*.cpp)
add_library(minihost_compiled_resources OBJECT ${MINIHOST_COMPILED_RESOURCES_SOURCES})
target_include_directories(minihost_compiled_resources PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(minihost_compiled_resources PUBLIC kestrum_sanitizers
  PRIVATE kestrum_warnings)
# The command-line program's commands and argument layer; its main is built on its own.
file(GLOB MINIHOST_APP_SOURCES CONFIGURE_DEPENDS ${_minihost_dir}/app/*.cpp)
list(REMOVE_ITEM MINIHOST_APP_SOURCES ${_minihost_dir}/app/main.cpp)

# The edit command names controls by the resource header's symbols: their table is made from
# the header at build time, into the caller's build folder; VAR names the generated file.
function(minihost_control_names var)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/minihost/app/control_names.inc)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${CMAKE_SOURCE_DIR}/resources/resource.h
      -DOUTPUT=${output} -P ${CMAKE_SOURCE_DIR}/cmake/ControlNames.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/resource.h ${CMAKE_SOURCE_DIR}/cmake/ControlNames.cmake
    COMMENT "Control names from resources/resource.h")
  set(${var} ${output} PARENT_SCOPE)
endfunction()
