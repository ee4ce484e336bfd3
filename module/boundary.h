// The edge between the host and the plug-in. No exception may cross it: the host is not built to
// unwind through the plug-in's frames (on its own platform it cannot), so a failure the plug-in
// meets, memory running out above all, must end as an answer the interface allows. Every
// function the host calls that can meet one runs its body through AtBoundary; whatever the body
// owns is released on the way out by its own destructors.
#pragma once

#include <utility>

// body's answer, or failure when body throws. The failure is taken by reference, so that on the
// way through (lookups run once per shaded sample) nothing of it is held but its address.
template <typename Result, typename Body>
Result AtBoundary(const Result& failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

// Runs body; a throw ends it there, with nothing to answer.
template <typename Body>
void AtBoundary(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}
