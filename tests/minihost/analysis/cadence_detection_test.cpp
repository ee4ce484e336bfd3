#include "minihost/analysis/cadence_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "minihost/analysis/footage_pulldown.h"

namespace {

using minihost::analysis::CadenceDetection;
using minihost::analysis::FindCadence;
using minihost::analysis::RepeatDifferences;
using minihost::analysis::SegmentsText;
using minihost::bmm::Cadence;
using minihost::bmm::CadenceSegment;

// The field differences of a made-up footage, from what each field is: a repeat of the field
// two before it, a field of a still stretch, or a new field of moving footage. Each kind has a
// level and a spread that a fixed sequence of pseudo-random numbers scatters the values over.
struct Levels {
  double repeat = 0;
  double repeatSpread = 0;
  double motion = 2000;
  double motionSpread = 600;
  double still = 20;
};

struct Footage {
  int32_t frames = 40;
  std::vector<CadenceSegment> telecined;  // the cadence of each piece; none: no field repeats
  int32_t stillFirst = -1;                // frames [stillFirst, stillEnd) do not move
  int32_t stillEnd = -1;
  bool duplicateFrames = false;           // every other frame repeats the one before, whole
  Levels levels;
};

bool IsRepeat(const Footage& footage, int64_t field) {
  const int64_t frame = field / 2;
  for (const CadenceSegment& piece : footage.telecined) {
    if (frame < piece.firstFrame || frame >= piece.firstFrame + piece.frameCount) continue;
    const int64_t inPiece = field - int64_t{piece.firstFrame} * 2;
    // The first two fields of a piece follow a cut and repeat nothing (DifferencesOf makes
    // them differ by more than motion).
    if (inPiece < 2) return false;
    const std::vector<int>& repeats = minihost::bmm::RepeatedFieldPositions(piece.cadence);
    int position = static_cast<int>((inPiece + 2 * piece.phase) % 10);
    return std::find(repeats.begin(), repeats.end(), position) != repeats.end();
  }
  return footage.duplicateFrames && frame % 2 == 1;
}

// A video frame whose fields are the first after a cut to other pictures.
bool AfterCut(const Footage& footage, int64_t frame) {
  for (const CadenceSegment& piece : footage.telecined) {
    if (piece.firstFrame > 0 && frame == piece.firstFrame) return true;
  }
  return false;
}

RepeatDifferences DifferencesOf(const Footage& footage) {
  RepeatDifferences differences(static_cast<size_t>(footage.frames) * 2, 0.0);
  uint32_t state = 12345;
  auto unit = [&state] {  // -1 to 1
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  };
  for (int64_t field = 2; field < footage.frames * 2; ++field) {
    const int64_t frame = field / 2;
    const Levels& l = footage.levels;
    double value;
    if (frame >= footage.stillFirst && frame < footage.stillEnd) {
      value = l.still * (1.0 + 0.5 * unit());
    } else if (AfterCut(footage, frame)) {
      value = 3 * l.motion + l.motionSpread * unit();
    } else if (IsRepeat(footage, field)) {
      value = l.repeat + l.repeatSpread * unit();
    } else {
      value = l.motion + l.motionSpread * unit();
    }
    differences[static_cast<size_t>(field)] = std::max(0.0, value);
  }
  return differences;
}

struct FindCase {
  std::string name;
  Footage footage;
  std::vector<CadenceSegment> expected;
};

std::vector<FindCase> FindCases() {
  std::vector<FindCase> cases;
  const Levels lossy{180, 120, 1500, 700, 150};
  for (Cadence cadence : {Cadence::k32, Cadence::k2332}) {
    std::string name = cadence == Cadence::k32 ? "32" : "2332";
    for (int phase = 0; phase < 5; ++phase) {
      Footage clean;
      clean.telecined = {{0, 40, cadence, phase}};
      cases.push_back({name + "Phase" + std::to_string(phase), clean, clean.telecined});
      Footage noisy = clean;
      noisy.levels = lossy;
      cases.push_back({name + "LossyPhase" + std::to_string(phase), noisy, noisy.telecined});
    }
  }
  for (int first = 0; first < 5; ++first) {
    int second = (first + 3) % 5;
    Footage cut;
    cut.frames = 45;
    cut.telecined = {{0, 21, Cadence::k32, first}, {21, 24, Cadence::k32, second}};
    cases.push_back({"CutFromPhase" + std::to_string(first), cut, cut.telecined});
  }
  Footage cadences;
  cadences.frames = 50;
  cadences.telecined = {{0, 23, Cadence::k32, 1}, {23, 27, Cadence::k2332, 2}};
  cases.push_back({"CutBetweenCadences", cadences, cadences.telecined});
  Footage lossyCut = cadences;
  lossyCut.levels = lossy;
  cases.push_back({"LossyCutBetweenCadences", lossyCut, lossyCut.telecined});

  // A still stretch keeps the phase around it: one segment.
  Footage still;
  still.frames = 50;
  still.telecined = {{0, 50, Cadence::k32, 2}};
  still.stillFirst = 17;
  still.stillEnd = 33;
  cases.push_back({"StillStretchInside", still, still.telecined});
  Footage stillStart = still;
  stillStart.stillFirst = 0;
  stillStart.stillEnd = 14;
  cases.push_back({"StillStart", stillStart, stillStart.telecined});

  // Footage without pulldown: nothing found.
  Footage moving;
  cases.push_back({"NativeInterlaced", moving, {}});
  Footage lossyMoving;
  lossyMoving.levels = lossy;
  cases.push_back({"LossyNativeInterlaced", lossyMoving, {}});
  Footage stillOnly;
  stillOnly.stillFirst = 0;
  stillOnly.stillEnd = 40;
  cases.push_back({"Still", stillOnly, {}});
  Footage lossless = stillOnly;
  lossless.levels.still = 0;
  cases.push_back({"StillWithoutNoise", lossless, {}});
  Footage doubled;
  doubled.duplicateFrames = true;
  cases.push_back({"DoubledFrames", doubled, {}});
  Footage tooShort;
  tooShort.frames = 5;
  tooShort.telecined = {{0, 5, Cadence::k32, 0}};
  cases.push_back({"TooShortForAWindow", tooShort, {}});
  return cases;
}

class CadenceFinding : public testing::TestWithParam<FindCase> {};

TEST_P(CadenceFinding, FindsTheSegmentsOfTheFootage) {
  const FindCase& c = GetParam();
  CadenceDetection detection = FindCadence(DifferencesOf(c.footage), c.footage.frames);
  EXPECT_EQ(SegmentsText(detection.segments), SegmentsText(c.expected));
  if (c.expected.empty()) {
    EXPECT_FALSE(detection.Found());
  } else {
    EXPECT_GE(detection.evidence.agreeing, minihost::analysis::kMinimumRunWindows);
  }
}

INSTANTIATE_TEST_SUITE_P(Footage, CadenceFinding, testing::ValuesIn(FindCases()),
                         [](const testing::TestParamInfo<FindCase>& param) {
                           return param.param.name;
                         });

// Asked for one cadence, detection does not take the other for it.
TEST(CadenceFinding, LooksForTheCadenceItIsGiven) {
  Footage footage;
  footage.telecined = {{0, 40, Cadence::k2332, 1}};
  RepeatDifferences differences = DifferencesOf(footage);
  EXPECT_FALSE(FindCadence(differences, footage.frames, Cadence::k32).Found());
  EXPECT_EQ(SegmentsText(FindCadence(differences, footage.frames, Cadence::k2332).segments),
            SegmentsText(footage.telecined));
}

// Fewer differences than fields are not read past their end.
TEST(CadenceFinding, RefusesDifferencesShorterThanTheFootage) {
  Footage footage;
  footage.telecined = {{0, 40, Cadence::k32, 0}};
  RepeatDifferences differences = DifferencesOf(footage);
  differences.resize(60);
  EXPECT_FALSE(FindCadence(differences, footage.frames).Found());
}

}  // namespace
