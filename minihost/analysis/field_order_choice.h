// Choosing a texture's field order for footage (--field-order auto), and the warning when a
// texture's order disagrees with what the footage declares or clearly shows.
#pragma once

#include <filesystem>
#include <string>

#include "minihost/analysis/field_order.h"
#include "minihost/analysis/field_order_detection.h"
#include "minihost/bmm/bmm_error.h"

namespace minihost::analysis {

// What is known of one clip's field order.
struct FootageFieldOrder {
  std::string file;
  DeclaredFieldOrder declared = DeclaredFieldOrder::kUnknown;
  FieldOrderDetection detection;
};

// Reads what file declares and detects its order from its frames (at most options.maxFrames).
bmm::BmmError StudyFootage(const std::filesystem::path& file, const DetectionOptions& options,
                           FootageFieldOrder* footage);

struct FieldOrderChoice {
  bool chosen = false;
  TextureFieldOrder order = TextureFieldOrder::kEven;
  // One line: the order chosen and why, or, when none could be, why and what to give instead.
  std::string text;
};

// The declared order when the file declares even or odd; otherwise the detected one. Footage
// declared or detected progressive takes even, which shows the same as odd there. Undecided
// footage without a declared order gets no choice: the text names the options to give.
FieldOrderChoice ChooseFieldOrder(const FootageFieldOrder& footage);

// The one-line warning when the texture's order differs from the declared order (even or odd)
// or from a decided detection of even or odd; empty when nothing disagrees.
std::string FieldOrderWarning(const FootageFieldOrder& footage, TextureFieldOrder texture);

// "even 14, odd 0, progressive 1, no evidence 0 of 15 frame pairs, confidence 0.93"
std::string EvidenceText(const FieldOrderDetection& detection);

}  // namespace minihost::analysis
