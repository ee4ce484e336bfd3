/*
 * Defines the values of the two pulldown options and applies the choice registered for a piece of
 * footage. Both RateWithPulldownRemoved and AnnounceFootagePulldown look the choice up by the
 * image's name, so it has to be registered before they are called. They differ on footage that
 * cannot be read: the first keeps the given rate, the second reports the error.
 */
#include "minihost/app/arguments/pulldown_option.h"

#include <cstdio>

namespace minihost::app {

ValueKind<analysis::PulldownChoice> PulldownValue() {
  return {"MODE",
          "auto, none, 3:2 or 2:3:3:2, a cadence with :PHASE from 0 to 4",
          [](const std::string& text) { return analysis::ParsePulldownChoice(text); },
          [](const analysis::PulldownChoice& choice) {
            return analysis::PulldownChoiceText(choice);
          }};
}

ValueKind<analysis::PulldownChoice> PulldownOutValue() {
  return {"CADENCE", "3:2 or 2:3:3:2, with :PHASE from 0 to 4",
          [](const std::string& text) -> std::optional<analysis::PulldownChoice> {
            std::optional<analysis::PulldownChoice> choice = analysis::ParsePulldownChoice(text);
            // The shared parser also accepts auto and none, which name no cadence to write, so
            // they are refused here.
            if (!choice || choice->mode != analysis::PulldownMode::kCadence) return std::nullopt;
            return choice;
          },
          [](const analysis::PulldownChoice& choice) {
            return analysis::PulldownChoiceText(choice);
          }};
}

namespace {

// Whether the choice registered for image shows film frames; a footage that cannot be read shows
// none (the load says why).
bool RemovesPulldown(const std::string& image) {
  bmm::BmmError failure;
  std::optional<analysis::PulldownResolution> resolution =
      analysis::ResolvedFootagePulldown(image, &failure);
  return resolution && !resolution->segments.empty() &&
         !bmm::FilmFramesOf(resolution->segments).empty();
}

}  // namespace

FrameRate RateWithPulldownRemoved(const std::string& image, const FrameRate& rate) {
  // The rate is tested first, so a rate that is not positive costs no reading of the footage.
  if (rate.num <= 0 || !RemovesPulldown(image)) return rate;
  // 30000/1001 becomes 120000/5005, which reduces to 24000/1001. The products are formed in 64
  // bits so that a large numerator does not overflow, and the given rate stands when no reduced
  // rate results.
  return ReducedFrameRate(int64_t{rate.num} * 4, int64_t{rate.den} * 5).value_or(rate);
}

bool AnnounceFootagePulldown(const std::string& image, std::string* error) {
  std::optional<analysis::PulldownChoice> choice = analysis::FootagePulldown(image);
  // No choice and an explicit none both succeed silently, without resolving anything.
  if (!choice || choice->mode == analysis::PulldownMode::kNone) return true;
  bmm::BmmError failure;
  std::optional<analysis::PulldownResolution> resolution =
      analysis::ResolvedFootagePulldown(image, &failure);
  // The failure is tested before the resolution, because a missing resolution without a failure is
  // no error and simply prints nothing.
  if (failure.Failed()) {
    *error = "--pulldown " + analysis::PulldownChoiceText(*choice) + ": " + failure.text;
    return false;
  }
  if (!resolution) return true;
  const std::string option = analysis::PulldownChoiceText(*choice);
  if (resolution->segments.empty()) {
    std::printf("pulldown %s: %s shows no pulldown; its frames are used as they are\n",
                option.c_str(), image.c_str());
  } else {
    int32_t film = static_cast<int32_t>(bmm::FilmFramesOf(resolution->segments).size());
    std::printf("pulldown %s: removed %s from %s: %d film frames\n", option.c_str(),
                analysis::SegmentsText(resolution->segments).c_str(), image.c_str(), film);
  }
  // Standard output is buffered when piped, so the flush lets the line appear before the command's
  // further work.
  std::fflush(stdout);
  return true;
}

}  // namespace minihost::app
