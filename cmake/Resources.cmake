# compile_resources(target rc-file)
# Compiles a resource script with windres (Debian's binutils-mingw-w64) into a resource file
# (.res), and that into a C++ source that holds it as the exported byte array the host reads
# (host/plugin.h, cmake/ResourceArray.cmake), and adds the source to target. windres
# preprocesses with the C preprocessor and resources/rc-include, whose windows.h names the
# system constants the script uses: the cross compiler and its system headers are not needed.
find_program(KESTRUM_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres
  DOC "windres, which compiles the plug-in's resource script" REQUIRED)
find_program(KESTRUM_RC_PREPROCESSOR NAMES cpp DOC "the C preprocessor windres runs" REQUIRED)
set(KESTRUM_RC_INCLUDE_DIR ${CMAKE_SOURCE_DIR}/resources/rc-include)

# windres_command(var rc-file res-file): the command line that compiles rc-file into res-file.
function(windres_command var rc res)
  set(${var} ${KESTRUM_WINDRES} --preprocessor=${KESTRUM_RC_PREPROCESSOR}
    --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED -I ${KESTRUM_RC_INCLUDE_DIR}
    -O res ${rc} ${res} PARENT_SCOPE)
endfunction()

function(compile_resources target rc)
  get_filename_component(rc_abs ${rc} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  get_filename_component(rc_dir ${rc_abs} DIRECTORY)
  file(GLOB rc_headers CONFIGURE_DEPENDS ${rc_dir}/*.h ${KESTRUM_RC_INCLUDE_DIR}/*.h)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}.res)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  windres_command(windres ${rc_abs} ${res})
  add_custom_command(OUTPUT ${out}
    COMMAND ${windres}
    COMMAND ${CMAKE_COMMAND} -DRES=${res} -DOUTPUT=${out} -DSCRIPT=${rc}
      -P ${CMAKE_SOURCE_DIR}/cmake/ResourceArray.cmake
    DEPENDS ${rc_abs} ${rc_headers} ${CMAKE_SOURCE_DIR}/cmake/ResourceArray.cmake
    BYPRODUCTS ${res}
    COMMENT "Compiling resources ${rc}")
  target_sources(${target} PRIVATE ${out})
endfunction()
