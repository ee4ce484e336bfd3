# Sanitizer flags as an interface target, empty unless KESTRUM_SANITIZE is on.
add_library(kestrum_sanitizers INTERFACE)
if(KESTRUM_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(kestrum_sanitizers INTERFACE ${_san})
  target_link_options(kestrum_sanitizers INTERFACE ${_san})
endif()
