/*
 * Gathers what a clip declares and what its frames show, then words either a choice of texture
 * order or a warning about the present one. StudyFootage fills the record that ChooseFieldOrder
 * and FieldOrderWarning read; neither of those touches the file again.
 */
#include "minihost/analysis/field_order_choice.h"

#include <cstdio>
#include <vector>

#include "minihost/analysis/declared_field_order.h"

namespace minihost::analysis {
namespace {

constexpr const char* kAlike = ", which either order shows alike";

std::string OptionFor(TextureFieldOrder order) {
  return std::string("--field-order ") + FieldOrderName(order);
}

}  // namespace

bmm::BmmError StudyFootage(const std::filesystem::path& file, const DetectionOptions& options,
                           FootageFieldOrder* footage) {
  *footage = {};
  // Set before detection, so the record names its file even when an error is returned; declared
  // then stays unknown.
  footage->file = file.string();
  if (bmm::BmmError error = DetectFieldOrder(file, options, &footage->detection); error.Failed()) {
    return error;
  }
  footage->declared = DeclaredFieldOrderOf(file);
  return bmm::BmmError::Ok();
}

std::string EvidenceText(const FieldOrderDetection& detection) {
  const FieldOrderEvidence& e = detection.evidence;
  char confidence[32];
  // Two decimals: 14 agreeing votes of 15 with evidence give 0.93.
  std::snprintf(confidence, sizeof confidence, "%.2f", detection.confidence);
  return "even " + std::to_string(e.even) + ", odd " + std::to_string(e.odd) + ", progressive " +
         std::to_string(e.progressive) + ", no evidence " + std::to_string(e.none) + " of " +
         std::to_string(e.pairs) + " frame pairs, confidence " + confidence;
}

// The tests run from strongest source to weakest, so a progressive declaration wins even over
// frames detected as odd.
FieldOrderChoice ChooseFieldOrder(const FootageFieldOrder& footage) {
  FieldOrderChoice choice;
  const std::string& file = footage.file;
  const DetectedFieldOrder detected = footage.detection.order;
  if (auto order = MatchingTextureOrder(footage.declared)) {
    choice = {true, *order, std::string(FieldOrderName(*order)) + ", as " + file + " declares"};
  } else if (footage.declared == DeclaredFieldOrder::kProgressive) {
    choice = {true, TextureFieldOrder::kEven, "even: " + file + " declares progressive footage" + kAlike};
  } else if (auto found = MatchingTextureOrder(detected)) {
    choice = {true, *found,
              std::string(FieldOrderName(*found)) + ", detected in the frames of " + file + " (" +
                  EvidenceText(footage.detection) + "); the file declares no field order"};
  } else if (detected == DetectedFieldOrder::kProgressive) {
    choice = {true, TextureFieldOrder::kEven,
              "even: the frames of " + file + " show progressive footage" + kAlike + " (" +
                  EvidenceText(footage.detection) + ")"};
  } else {
    // Only the text is set: chosen stays false and order keeps its default of even, so callers
    // must test chosen before using order.
    choice.text = file + " declares no field order and its frames show none clearly (" +
                  EvidenceText(footage.detection) +
                  "); choose --field-order even or --field-order odd";
  }
  return choice;
}

// Each source is compared with the texture separately. For an even texture, a file declaring odd
// whose frames show even is warned about for the declaration alone.
std::string FieldOrderWarning(const FootageFieldOrder& footage, TextureFieldOrder texture) {
  std::vector<std::string> against;
  std::optional<TextureFieldOrder> better;
  if (auto declared = MatchingTextureOrder(footage.declared); declared && *declared != texture) {
    against.push_back(std::string("the file declares ") + FieldOrderName(*declared));
    better = declared;
  }
  if (auto detected = MatchingTextureOrder(footage.detection.order);
      detected && *detected != texture) {
    against.push_back(std::string("its frames show ") + FieldOrderName(*detected) + " (" +
                      EvidenceText(footage.detection) + ")");
    // A texture has just two orders, so when both sources disagree with it they agree with each
    // other, and either gives the same advice.
    if (!better) better = detected;
  }
  if (against.empty()) return {};
  std::string text = footage.file + ": the texture's field order is " + FieldOrderName(texture) +
                     ", but " + against.front();
  // At most two reasons are collected, so front and back cover them.
  if (against.size() > 1) text += " and " + against.back();
  // Every reason added also leaves better set, so it holds a value here.
  return text + "; give " + OptionFor(*better) + " to change it";
}

}  // namespace minihost::analysis
