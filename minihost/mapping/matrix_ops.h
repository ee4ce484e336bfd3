// Small affine helpers for AffineTransform (points are row vectors: p' = p × m).
#pragma once

#include "host/types.h"

namespace minihost {

// The product a × b: applying a first, then b.
AffineTransform Multiply(const AffineTransform& a, const AffineTransform& b);
AffineTransform TranslationMatrix(float x, float y);
AffineTransform ScaleMatrix(float x, float y);
// Turns points about the origin by the angle whose cosine and sine are given, clockwise in the
// (u, v) plane: (u, v) goes to (c u + s v, c v − s u).
AffineTransform RotationMatrix(float cosine, float sine);
// Applies m to the point p.
Vector3 TransformPoint(const AffineTransform& m, const Vector3& p);

}  // namespace minihost
