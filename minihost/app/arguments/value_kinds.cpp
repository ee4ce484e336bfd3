/*
 * Builds the value kinds that OptionTable::Add takes: each pairs the wording for help and errors
 * with a parse function and, where there is one, a print function for defaults. Most parsing is
 * handed to the value parsers. The limits in the descriptions come from the same constants as the
 * tests, so the two change together.
 */
#include "minihost/app/arguments/value_kinds.h"

#include "minihost/core/ticks.h"

namespace minihost::app {

ValueKind<std::string> TextValue(std::string metavar, std::string description) {
  return {std::move(metavar), std::move(description),
          [](const std::string& text) -> std::optional<std::string> { return text; },
          [](const std::string& text) { return text; }};
}

ValueKind<ImageSize> ImageSizeValue() {
  return {"WxH",
          "WxH with sides from 1 to " + std::to_string(kMaxImageSide) + " and at most " +
              std::to_string(kMaxImagePixels) + " pixels",
          [](const std::string& text) { return ParseImageSize(text); }, ImageSizeText};
}

ValueKind<RenderQuad> QuadValue(std::string metavar) {
  // The null print function makes Add skip the default, so help shows one only when the caller
  // words it.
  return {std::move(metavar), "X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1",
          [](const std::string& text) { return ParseQuad(text); }, nullptr};
}

ValueKind<FrameRange> FrameRangeValue() {
  return {"A-B", "A-B with 0 <= A <= B", [](const std::string& text) {
            return ParseFrameRange(text);
          },
          [](const FrameRange& range) {
            // A single frame prints as "7-7", which the parser reads back as the same range.
            return std::to_string(range.first) + "-" + std::to_string(range.last);
          }};
}

ValueKind<FrameRate> FrameRateValue() {
  return {"R",
          "a frame rate such as 23.976, 24, 25, 29.97, 30, 50, 59.94, 60 or N/D whose frames "
          "last a whole number of ticks (4800 a second), at least " +
              std::to_string(kMinimumTicksPerFrame),
          [](const std::string& text) -> std::optional<FrameRate> {
            std::optional<FrameRate> rate = ParseFrameRate(text);
            if (!rate) return std::nullopt;
            std::optional<int> ticks = TicksPerFrameOfRate(*rate);
            // Refuses both a rate without a tick count and one whose frames are too short. At 4800
            // ticks a second, 25 frames a second gives 192 ticks a frame.
            if (!ticks || *ticks < kMinimumTicksPerFrame) return std::nullopt;
            return rate;
          },
          [](const FrameRate& rate) { return FrameRateText(rate); }};
}

}  // namespace minihost::app
