// Whether the tests are built with the address sanitizer, whose programs valgrind cannot run:
// the checks that run a program under valgrind skip there, and the plain build runs them.
#pragma once

namespace testing_support {

constexpr bool BuiltWithAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace testing_support
