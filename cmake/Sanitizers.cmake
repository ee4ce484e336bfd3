# Sanitizer and fuzzing flags as interface targets, empty unless their options are on.
#
# KESTRUM_SANITIZE: address and undefined-behaviour sanitizers, every finding fatal (no
# recovery), leaks reported at exit by the address sanitizer's leak checker.
# KESTRUM_FUZZ (clang only): every object of ours also carries libFuzzer's coverage
# instrumentation (fuzzer-no-link), so one build serves the sanitized tests and the fuzz
# targets; only the fuzz targets link libFuzzer itself (kestrum_fuzzer_main).
add_library(kestrum_sanitizers INTERFACE)
add_library(kestrum_fuzzer_main INTERFACE)

if(KESTRUM_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KESTRUM_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(_kestrum_sanitize_flags)
if(KESTRUM_SANITIZE)
  # Without the function-type check: it makes every module export the type information of
  # the function types it calls through pointers, and a module exports its entry points only.
  list(APPEND _kestrum_sanitize_flags
    -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
endif()
if(KESTRUM_FUZZ)
  list(APPEND _kestrum_sanitize_flags -fsanitize=fuzzer-no-link)
endif()
if(_kestrum_sanitize_flags)
  target_compile_options(kestrum_sanitizers INTERFACE ${_kestrum_sanitize_flags})
  # The sanitizer runtimes are linked into each program, not into shared libraries, so a
  # plug-in module refers to them until it is loaded: -z undefs (after the module's own -z defs)
  # lets it link. The ordinary build keeps the -z defs check on the module's host symbols.
  target_link_options(kestrum_sanitizers INTERFACE ${_kestrum_sanitize_flags}
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>:-Wl,-z,undefs>)
endif()
if(KESTRUM_FUZZ)
  target_link_options(kestrum_fuzzer_main INTERFACE -fsanitize=fuzzer)
endif()
