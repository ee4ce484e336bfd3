# Floating point that rounds as the source is written, on every target, so that the module and
# the host compute the same bits on Linux and on 32-bit Windows:
# - no contraction of a multiply and an add into one fused instruction (compilers do it where
#   the target has FMA, x86-64-v3 or aarch64, and the product then skips its own rounding);
# - on 32-bit x86, SSE2 arithmetic instead of the x87 unit, whose 80-bit registers keep extra
#   precision between steps and round only when a value is stored.
add_compile_options(-ffp-contract=off)
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86|X86)$")
  add_compile_options(-msse2 -mfpmath=sse)
endif()
