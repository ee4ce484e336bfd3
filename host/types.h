// Small value types that every host service uses: time, intervals, class identity, colours,
// vectors and matrices. Plain data; no behaviour beyond trivial accessors.
#pragma once

#include <cstdint>

#include "export.h"

// A time on the host's time line, in ticks.
using TimeTicks = int32_t;

constexpr TimeTicks kTimeNegativeInfinity = INT32_MIN;
constexpr TimeTicks kTimePositiveInfinity = INT32_MAX;

// The span of time over which a state holds, both ends included.
// Empty is (INT32_MIN, INT32_MIN); the whole time line is (INT32_MIN, INT32_MAX).
class Interval {
 public:
  constexpr Interval() = default;
  constexpr Interval(TimeTicks s, TimeTicks e) : start(s), end(e) {}

  static constexpr Interval Empty() { return {kTimeNegativeInfinity, kTimeNegativeInfinity}; }
  static constexpr Interval Forever() { return {kTimeNegativeInfinity, kTimePositiveInfinity}; }
  static constexpr Interval Instant(TimeTicks t) { return {t, t}; }

  constexpr TimeTicks Start() const { return start; }
  constexpr TimeTicks End() const { return end; }
  constexpr void Set(TimeTicks s, TimeTicks e) { start = s; end = e; }
  constexpr void SetEmpty() { *this = Empty(); }
  constexpr void SetInfinite() { *this = Forever(); }
  constexpr void SetInstant(TimeTicks t) { *this = Instant(t); }
  constexpr bool IsEmpty() const { return start == kTimeNegativeInfinity && end == kTimeNegativeInfinity; }
  // True when t lies in [start, end]. The empty interval contains no time.
  constexpr bool InInterval(TimeTicks t) const { return !IsEmpty() && start <= t && t <= end; }
  // Narrows this interval to its intersection with other (empty when they do not meet).
  constexpr Interval& operator&=(const Interval& other) {
    if (IsEmpty() || other.IsEmpty()) return *this = Empty();
    TimeTicks s = start > other.start ? start : other.start;
    TimeTicks e = end < other.end ? end : other.end;
    return *this = (s > e ? Empty() : Interval(s, e));
  }
  constexpr bool operator==(const Interval&) const = default;

 private:
  TimeTicks start = kTimeNegativeInfinity;
  TimeTicks end = kTimeNegativeInfinity;
};

// Super class identifier: the family a class belongs to (texture maps, generators, ...).
using SuperClassId = uint32_t;

constexpr SuperClassId kTexmapSuperClassId = 0xC10;        // texture maps
constexpr SuperClassId kUVGenSuperClassId = 0xC20;         // coordinate generators
constexpr SuperClassId kTextureOutputSuperClassId = 0xC30; // output stages
constexpr SuperClassId kAllSuperClasses = 0xFFFFFFF0;      // class filter that lets every class through

// Identity of a plug-in class: two 32-bit parts.
class Class_ID {
 public:
  constexpr Class_ID() = default;
  constexpr Class_ID(uint32_t a, uint32_t b) : partA(a), partB(b) {}
  constexpr uint32_t PartA() const { return partA; }
  constexpr uint32_t PartB() const { return partB; }
  constexpr bool operator==(const Class_ID&) const = default;

 private:
  uint32_t partA = 0;
  uint32_t partB = 0;
};

// Colour with alpha: four 32-bit floats.
struct RgbaColor {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  constexpr bool operator==(const RgbaColor&) const = default;
};

// A vector or point: three 32-bit floats.
struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  constexpr bool operator==(const Vector3&) const = default;
};

// An affine transform: three rows of a 3x3 linear part and a translation row.
struct AffineTransform {
  float m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
};

// The result of a scene stream operation: 0 for success.
using IOResult = int;
constexpr IOResult kIoOk = 0;
constexpr IOResult kIoEnd = 1;    // no child chunk is left in the current chunk
constexpr IOResult kIoError = 2;  // the file is damaged or cannot be read or written
