/*
 * Turns the field order enums into words for messages and reduces declared and detected orders to
 * one a texture can have. The declared and detected overloads run in parallel, so callers treat
 * both sources alike.
 */
#include "minihost/analysis/field_order.h"

namespace minihost::analysis {

const char* FieldOrderName(DeclaredFieldOrder order) {
  switch (order) {
    case DeclaredFieldOrder::kEven: return "even";
    case DeclaredFieldOrder::kOdd: return "odd";
    case DeclaredFieldOrder::kProgressive: return "progressive";
    // Leaves the switch for the final return, which also catches a value outside the enum.
    case DeclaredFieldOrder::kUnknown: break;
  }
  return "unknown";
}

const char* FieldOrderName(DetectedFieldOrder order) {
  switch (order) {
    case DetectedFieldOrder::kEven: return "even";
    case DetectedFieldOrder::kOdd: return "odd";
    case DetectedFieldOrder::kProgressive: return "progressive";
    case DetectedFieldOrder::kUndecided: break;
  }
  return "undecided";
}

const char* FieldOrderName(TextureFieldOrder order) {
  return order == TextureFieldOrder::kOdd ? "odd" : "even";
}

std::optional<TextureFieldOrder> MatchingTextureOrder(DeclaredFieldOrder order) {
  if (order == DeclaredFieldOrder::kEven) return TextureFieldOrder::kEven;
  if (order == DeclaredFieldOrder::kOdd) return TextureFieldOrder::kOdd;
  // Progressive and unknown both end here, so a caller that must tell them apart has to test the
  // order itself.
  return std::nullopt;
}

std::optional<TextureFieldOrder> MatchingTextureOrder(DetectedFieldOrder order) {
  if (order == DetectedFieldOrder::kEven) return TextureFieldOrder::kEven;
  if (order == DetectedFieldOrder::kOdd) return TextureFieldOrder::kOdd;
  return std::nullopt;
}

}  // namespace minihost::analysis
