// A COM interface pointer that releases its reference when it goes, and the apartment a
// thread needs before it calls COM.
#pragma once

#include <windows.h>

namespace minihost::windows {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* Get() const { return pointer; }
  T* operator->() const { return pointer; }
  explicit operator bool() const { return pointer != nullptr; }
  // For the out parameter of a call that hands over a reference: releases what was held.
  T** Out() {
    Reset();
    return &pointer;
  }
  void Reset() {
    if (pointer != nullptr) pointer->Release();
    pointer = nullptr;
  }

 private:
  T* pointer = nullptr;
};

// Joins the calling thread to the multithreaded apartment for its lifetime; a thread that is in
// an apartment already keeps it.
class ComApartment {
 public:
  ComApartment() : joined(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComApartment() {
    if (joined) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool joined;
};

}  // namespace minihost::windows
