# compile_resources(target rc-file)
# Compiles a resource script with our resource compiler (minihost/tools) into a C++ source
# that holds the compiled resources as the exported byte array the host reads, and adds it to
# target.
function(compile_resources target rc)
  get_filename_component(rc_abs ${rc} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  get_filename_component(rc_dir ${rc_abs} DIRECTORY)
  file(GLOB rc_headers CONFIGURE_DEPENDS ${rc_dir}/*.h)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND minihost-rc ${rc_abs} -o ${out}
    DEPENDS minihost-rc ${rc_abs} ${rc_headers}
    COMMENT "Compiling resources ${rc}")
  target_sources(${target} PRIVATE ${out})
endfunction()
