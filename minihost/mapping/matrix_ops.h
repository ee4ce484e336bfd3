// Small affine helpers for Matrix3 (points are row vectors: p' = p × m).
#pragma once

#include "host/types.h"

namespace minihost {

// The product a × b: applying a first, then b.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b);
Matrix3 TranslationMatrix(float x, float y);
Matrix3 ScaleMatrix(float x, float y);
// Turns points about the origin by the angle whose cosine and sine are given, clockwise in the
// (u, v) plane: (u, v) goes to (c u + s v, c v − s u).
Matrix3 RotationMatrix(float cosine, float sine);
// Applies m to the point p.
Point3 TransformPoint(const Matrix3& m, const Point3& p);

}  // namespace minihost
