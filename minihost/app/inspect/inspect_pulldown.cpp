/*
 * Measures how much the frames repeat one another once, over the open sequence, and then looks for
 * a cadence in those measurements alone, so the second step is given no frames. What it finds
 * becomes key and value lines.
 */
#include "minihost/app/inspect/inspect_pulldown.h"

#include "minihost/analysis/cadence_detection.h"
#include "minihost/analysis/declared_field_order.h"
#include "minihost/analysis/footage_pulldown.h"

namespace minihost::app {

bmm::BmmError PulldownLines(bmm::FrameSequence& sequence,
                            std::vector<std::pair<std::string, std::string>>* lines) {
  // Cleared before anything can fail, so a failed read leaves an empty list and not the lines of
  // an earlier call.
  lines->clear();
  analysis::RepeatDifferences differences;
  if (bmm::BmmError error = analysis::MeasureRepeatDifferences(sequence, true, &differences);
      error.Failed()) {
    return error;
  }
  // Only a declared odd order gives false here; footage that declares nothing counts as even.
  const bool declaredEven =
      analysis::DeclaredFieldOrderOf(sequence.Path()) != analysis::DeclaredFieldOrder::kOdd;
  analysis::CadenceDetection detection = analysis::FindCadenceInEitherOrder(
      differences, sequence.VideoFrameCount(), std::nullopt, declaredEven);
  lines->emplace_back("pulldown", analysis::SegmentsText(detection.segments));
  // Without a cadence these two lines are left out, so the list has four lines and not six.
  if (detection.Found()) {
    lines->emplace_back("pulldown film frames",
                        std::to_string(bmm::FilmFramesOf(detection.segments).size()));
    lines->emplace_back("pulldown field order", detection.evenFirst ? "even" : "odd");
  }
  lines->emplace_back("pulldown windows", std::to_string(detection.evidence.windows));
  lines->emplace_back("pulldown windows with evidence",
                      std::to_string(detection.evidence.evidence));
  lines->emplace_back("pulldown windows agreeing", std::to_string(detection.evidence.agreeing));
  return bmm::BmmError::Ok();
}

}  // namespace minihost::app
