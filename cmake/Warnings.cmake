# Warning flags as an interface target: every target of ours links it.
add_library(kestrum_warnings INTERFACE)
target_compile_options(kestrum_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wformat=2 -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(kestrum_warnings INTERFACE -Wno-gnu-zero-variadic-macro-arguments)
endif()
# KESTRUM_WERROR turns every warning of our own code into an error (CI sets it).
option(KESTRUM_WERROR "Treat warnings in the project's code as errors" OFF)
if(KESTRUM_WERROR)
  target_compile_options(kestrum_warnings INTERFACE -Werror)
endif()
