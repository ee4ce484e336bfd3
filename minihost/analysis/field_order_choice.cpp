/*
 * Weighs two sources on a footage's field order, what its file declares and what its frames show,
 * and words the outcome for the user. StudyFootage gathers both into a FootageFieldOrder;
 * ChooseFieldOrder turns that record into an order, a scan kind and the sentences explaining them.
 * FieldOrderWarning runs the same choice again and compares it with the order a texture already
 * has, so advice and warning cannot disagree. Only StudyFootage reads the footage; the rest works
 * from the filled record.
 */
#include "minihost/analysis/field_order_choice.h"

#include <cstdio>
#include <vector>

#include "minihost/analysis/declared_field_order.h"

namespace minihost::analysis {
namespace {

// Starts with a comma because it is spliced straight after a phrase in the texts below.
constexpr const char* kAlike = ", which either order shows alike";

std::string OptionFor(TextureFieldOrder order) {
  return std::string("--field-order ") + FieldOrderName(order);
}

}  // namespace

bmm::BmmError StudyFootage(const std::filesystem::path& file, const DetectionOptions& options,
                           FootageFieldOrder* footage) {
  *footage = {};
  footage->file = file.string();
  // A failed detection ends the study with file set and declared still at its reset value. A
  // declaration that cannot be read is no error: it comes back as kUnknown.
  if (bmm::BmmError error = DetectFieldOrder(file, options, &footage->detection); error.Failed()) {
    return error;
  }
  footage->declared = DeclaredFieldOrderOf(file);
  return bmm::BmmError::Ok();
}

// Counts of 40, 2, 3 and 5 out of 50 with confidence 0.954 read "even 40, odd 2, progressive 3, no
// evidence 5 of 50 frame pairs, confidence 0.95".
std::string EvidenceText(const FieldOrderDetection& detection) {
  const FieldOrderEvidence& e = detection.evidence;
  char confidence[32];
  std::snprintf(confidence, sizeof confidence, "%.2f", detection.confidence);
  return "even " + std::to_string(e.even) + ", odd " + std::to_string(e.odd) + ", progressive " +
         std::to_string(e.progressive) + ", no evidence " + std::to_string(e.none) + " of " +
         std::to_string(e.pairs) + " frame pairs, confidence " + confidence;
}

const char* ScanName(Scan scan) {
  switch (scan) {
    case Scan::kInterlaced: return "interlaced";
    case Scan::kProgressive: return "progressive";
    // Leaves the switch for the shared return, which also answers a value outside the enum.
    case Scan::kUnknown: break;
  }
  return "unknown";
}

// The branches run in order of precedence: an order seen in the frames, a declared order,
// progressive from either source, then no choice at all.
FieldOrderChoice ChooseFieldOrder(const FootageFieldOrder& footage) {
  // A label is what a writer chose to record, often by default; the weave of two fields of
  // different times is what the frames hold. A decided detection (at least
  // kMinimumVerdictVotes pairs, kVerdictAgreement of those with evidence) therefore wins over
  // the label, and the line says both so that a wrong label can be mended at its source.
  FieldOrderChoice choice;
  const std::string& file = footage.file;
  const DetectedFieldOrder detected = footage.detection.order;
  const std::string evidence = EvidenceText(footage.detection);
  const std::string declaredName = FieldOrderName(footage.declared);
  const std::optional<TextureFieldOrder> declaredOrder = MatchingTextureOrder(footage.declared);
  const bool declaresNothing = footage.declared == DeclaredFieldOrder::kUnknown;
  if (auto found = MatchingTextureOrder(detected)) {
    const std::string name = FieldOrderName(*found);
    // The text stays empty here because each of the three cases below fills it.
    choice = {true, *found, "", Scan::kInterlaced,
              "its frames show the fields of two times, " + name + " first (" + evidence + ")"};
    if (declaresNothing) {
      choice.text = name + ", detected in the frames of " + file + " (" + evidence +
                    "); the file declares no field order";
    } else if (declaredOrder == found) {
      choice.text = name + ", as " + file + " declares and its frames show (" + evidence + ")";
    } else {
      // Also taken when the file declares progressive: declaredOrder is then empty and so never
      // equals found. Frames showing odd in a file declaring even give "odd, as its frames show
      // (the file declares even; ...".
      choice.text = name + ", as its frames show (the file declares " + declaredName + "; " +
                    file + ": " + evidence + ")";
      choice.scanReason += "; the file declares " + declaredName;
    }
  } else if (declaredOrder) {
    const std::string name = FieldOrderName(*declaredOrder);
    choice = {true, *declaredOrder, name + ", as " + file + " declares", Scan::kInterlaced,
              "the file declares " + name + " first"};
    if (detected == DetectedFieldOrder::kProgressive) {
      // Either order shows progressive frames alike, so the label costs nothing if the frames
      // are right, and keeps the fields in time if the detection is not.
      choice.text += " (its frames show progressive footage" + std::string(kAlike) + "; " +
                     evidence + ")";
      choice.scanReason += "; its frames show progressive footage (" + evidence + ")";
    } else {
      choice.scanReason += "; its frames show no order clearly (" + evidence + ")";
    }
  } else if (footage.declared == DeclaredFieldOrder::kProgressive ||
             detected == DetectedFieldOrder::kProgressive) {
    // Neither source names an order here. If seen is false, the file declares progressive and the
    // detection is undecided; if both say progressive, the frames are the ones quoted.
    const bool seen = detected == DetectedFieldOrder::kProgressive;
    choice = {true, TextureFieldOrder::kEven, "", Scan::kProgressive,
              seen ? "its frames show no fields of two times (" + evidence + ")"
                   : "the file declares progressive footage and its frames show no order "
                     "clearly (" + evidence + ")"};
    choice.text = seen ? "even: the frames of " + file + " show progressive footage" + kAlike +
                             " (" + evidence + ")"
                       : "even: " + file + " declares progressive footage" + kAlike;
  } else {
    // Only the two texts are set; the other members keep their defaults, which callers must check
    // through chosen before using order.
    choice.text = file + " declares no field order and its frames show none clearly (" +
                  evidence + "); choose --field-order even or --field-order odd";
    choice.scanReason =
        "the file declares no field order and its frames show none clearly (" + evidence + ")";
  }
  return choice;
}

std::string FieldOrderWarning(const FootageFieldOrder& footage, TextureFieldOrder texture) {
  const FieldOrderChoice choice = ChooseFieldOrder(footage);
  // A texture that matches the choice gets no warning even if the declaration differs: declared
  // odd, frames even, texture even returns an empty string.
  if (!choice.chosen || choice.scan != Scan::kInterlaced || choice.order == texture) return {};
  std::vector<std::string> against;
  if (auto declared = MatchingTextureOrder(footage.declared); declared && *declared != texture) {
    against.push_back(std::string("the file declares ") + FieldOrderName(*declared));
  }
  if (auto detected = MatchingTextureOrder(footage.detection.order);
      detected && *detected != texture) {
    against.push_back(std::string("its frames show ") + FieldOrderName(*detected) + " (" +
                      EvidenceText(footage.detection) + ")");
  }
  // front() needs a non-empty list, and the early return ensures it: an interlaced choice takes
  // its order from the frames or the declaration, so whichever supplied it also differs from
  // texture and was added above.
  std::string text = footage.file + ": the texture's field order is " + FieldOrderName(texture) +
                     ", but " + against.front();
  if (against.size() > 1) text += " and " + against.back();
  // With just two texture orders, everything listed against the texture names the same one, the
  // order this option gives.
  return text + "; give " + OptionFor(choice.order) + " to change it";
}

}  // namespace minihost::analysis
