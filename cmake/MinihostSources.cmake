# The host's sources that every platform shares, for the Linux and the Windows build: each
# concept folder of minihost/ whole. What a platform does its own way lives in its folder under
# minihost/platform/, which that platform's build adds whole.
set(_minihost_dir ${CMAKE_SOURCE_DIR}/minihost)
file(GLOB MINIHOST_SHARED_SOURCES CONFIGURE_DEPENDS
  ${_minihost_dir}/core/*.cpp ${_minihost_dir}/modules/*.cpp ${_minihost_dir}/process/*.cpp
  ${_minihost_dir}/bmm/*.cpp ${_minihost_dir}/mapping/*.cpp ${_minihost_dir}/ui/*.cpp
  ${_minihost_dir}/scene/*.cpp ${_minihost_dir}/render/*.cpp ${_minihost_dir}/plainmap/*.cpp
  ${_minihost_dir}/analysis/*.cpp)

# The reader of compiled resources (the .res files windres writes), as a small library of its
# own, through which the host reads modules' resources. An object library, so that its
# functions are the host library's own exports, as every other host service is, on either
# platform.
file(GLOB MINIHOST_COMPILED_RESOURCES_SOURCES CONFIGURE_DEPENDS
  ${_minihost_dir}/compiled_resources/*.cpp)
add_library(minihost_compiled_resources OBJECT ${MINIHOST_COMPILED_RESOURCES_SOURCES})
target_include_directories(minihost_compiled_resources PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(minihost_compiled_resources PUBLIC kestrum_sanitizers
  PRIVATE kestrum_warnings)
# The command-line program: its top (the program, the list of commands), the argument layer,
# the map's opening and field order, the commands, the edit command's support and the inspect
# command's scene dump; its main is built on its own.
set(_app_dir ${_minihost_dir}/app)
file(GLOB MINIHOST_APP_SOURCES CONFIGURE_DEPENDS
  ${_app_dir}/*.cpp ${_app_dir}/arguments/*.cpp ${_app_dir}/map/*.cpp ${_app_dir}/commands/*.cpp
  ${_app_dir}/edit/*.cpp ${_app_dir}/inspect/*.cpp)
list(REMOVE_ITEM MINIHOST_APP_SOURCES ${_minihost_dir}/app/main.cpp)

# The edit command names controls by the resource header's symbols: their table is made from
# the header at build time, into the caller's build folder; VAR names the generated file.
function(minihost_control_names var)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/minihost/app/edit/control_names.inc)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${CMAKE_SOURCE_DIR}/resources/resource.h
      -DOUTPUT=${output} -P ${CMAKE_SOURCE_DIR}/cmake/ControlNames.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/resource.h ${CMAKE_SOURCE_DIR}/cmake/ControlNames.cmake
    COMMENT "Control names from resources/resource.h")
  set(${var} ${output} PARENT_SCOPE)
endfunction()
