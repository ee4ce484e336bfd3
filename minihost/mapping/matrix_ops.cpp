/*
 * Builds and combines matrices of four rows and three columns: three linear rows, then the
 * translation. The builders fill in only the entries that differ from the identity, so they rely
 * on a default AffineTransform being the identity.
 */
#include "minihost/mapping/matrix_ops.h"

namespace minihost {

namespace {

constexpr int kLinearRows = 3;
constexpr int kTranslationRow = 3;
constexpr int kColumns = 3;

}  // namespace

AffineTransform Multiply(const AffineTransform& a, const AffineTransform& b) {
  AffineTransform product;
  for (int row = 0; row <= kTranslationRow; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // The missing fourth column counts as 0, 0, 0, 1, so only the translation row picks up b's
      // translation. Moving by 1 in x and then scaling x by 2 gives a translation of 1 × 2 + 0 =
      // 2.
      float sum = row == kTranslationRow ? b.m[kTranslationRow][column] : 0.0f;
      for (int k = 0; k < kLinearRows; ++k) sum += a.m[row][k] * b.m[k][column];
      product.m[row][column] = sum;
    }
  }
  return product;
}

AffineTransform TranslationMatrix(float x, float y) {
  AffineTransform m;
  m.m[kTranslationRow][0] = x;
  m.m[kTranslationRow][1] = y;
  return m;
}

AffineTransform ScaleMatrix(float x, float y) {
  AffineTransform m;
  m.m[0][0] = x;
  m.m[1][1] = y;
  return m;
}

AffineTransform RotationMatrix(float cosine, float sine) {
  AffineTransform m;
  m.m[0][0] = cosine;
  // The minus sign stands in the first row because points are rows: (1, 0) goes to (cosine,
  // -sine), as in DefaultUVGen::Rotate.
  m.m[0][1] = -sine;
  m.m[1][0] = sine;
  m.m[1][1] = cosine;
  return m;
}

Vector3 TransformPoint(const AffineTransform& m, const Vector3& p) {
  const float in[kLinearRows] = {p.x, p.y, p.z};
  float out[kColumns];
  for (int column = 0; column < kColumns; ++column) {
    float sum = m.m[kTranslationRow][column];
    for (int k = 0; k < kLinearRows; ++k) sum += in[k] * m.m[k][column];
    out[column] = sum;
  }
  return {out[0], out[1], out[2]};
}

}  // namespace minihost
