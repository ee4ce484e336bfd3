// The field order of footage, as a file declares it and as its pixels show it. "Even" means the
// even rows (0, 2, 4, ..., the top field) were recorded first, which is what a texture with field
// order even shows first; "odd" means the odd rows (the bottom field) were.
#pragma once

#include <optional>

#include "minihost/bmm/frame_reader.h"

namespace minihost::analysis {

// What a file says about its fields: a movie stream's field order, a DPX header's interlace and
// field number; unknown where the format carries nothing or leaves it undefined.
using bmm::DeclaredFieldOrder;

// What the pixels show: undecided when the evidence is missing (no motion, too few frames) or
// not clear enough to trust.
enum class DetectedFieldOrder { kEven, kOdd, kProgressive, kUndecided };

// The texture's own field order: 0 even first, 1 odd first.
enum class TextureFieldOrder { kEven = 0, kOdd = 1 };

// "even", "odd", "progressive", "unknown" / "undecided".
const char* FieldOrderName(DeclaredFieldOrder order);
const char* FieldOrderName(DetectedFieldOrder order);
const char* FieldOrderName(TextureFieldOrder order);

// The texture field order that matches footage, or none for progressive, unknown or undecided
// footage, where no order of the texture is wrong.
std::optional<TextureFieldOrder> MatchingTextureOrder(DeclaredFieldOrder order);
std::optional<TextureFieldOrder> MatchingTextureOrder(DetectedFieldOrder order);

}  // namespace minihost::analysis
