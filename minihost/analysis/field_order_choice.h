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

// Whether footage holds fields of two times (interlaced) or whole frames.
enum class Scan { kInterlaced, kProgressive, kUnknown };

// "interlaced", "progressive", "unknown".
const char* ScanName(Scan scan);

struct FieldOrderChoice {
  bool chosen = false;
  TextureFieldOrder order = TextureFieldOrder::kEven;
  // One line: the order chosen and why, or, when none could be, why and what to give instead.
  std::string text;
  // What the choice rests on: interlaced footage (where the other order would be wrong),
  // progressive footage (where either order shows alike), or nothing clear.
  Scan scan = Scan::kUnknown;
  // Why the footage is taken for that scan, without the file's name.
  std::string scanReason;
};

// Pixels over labels: a decided detection of even or odd from the frames, whatever the file
// declares (the text then names both); else the declared order (even or odd); footage declared
// or detected progressive takes even, which shows the same as odd there. Undecided footage
// without a declared order gets no choice: the text names the options to give.
FieldOrderChoice ChooseFieldOrder(const FootageFieldOrder& footage);

// The one-line warning when the texture's order differs from the order ChooseFieldOrder takes
// for interlaced footage; empty when nothing disagrees, for progressive footage and for
// footage whose order cannot be told.
std::string FieldOrderWarning(const FootageFieldOrder& footage, TextureFieldOrder texture);

// "even 14, odd 0, progressive 1, no evidence 0 of 15 frame pairs, confidence 0.93"
std::string EvidenceText(const FieldOrderDetection& detection);

}  // namespace minihost::analysis
