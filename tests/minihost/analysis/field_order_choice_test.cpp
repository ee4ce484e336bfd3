/*
 * Checks how a declared order and a detected order become one decision, and when a texture's
 * setting deserves a warning. The two table tests build the study result by hand, so they need no
 * footage and can pair any label with any detection. Their expected texts quote the vote counts
 * that the helper fills in, so changing those counts means changing the texts too. The last test
 * runs the real study on an encoded movie, to show that both halves of the result are filled from
 * a file.
 */
#include "minihost/analysis/field_order_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/interlaced_clips.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::analysis::ChooseFieldOrder;
using minihost::analysis::DeclaredFieldOrder;
using minihost::analysis::DetectedFieldOrder;
using minihost::analysis::FieldOrderChoice;
using minihost::analysis::FieldOrderName;
using minihost::analysis::FieldOrderWarning;
using minihost::analysis::FootageFieldOrder;
using minihost::analysis::TextureFieldOrder;

// Builds a study result with 15 frame pairs. An even or odd detection gets 12 votes for its side
// and leaves 15 - 12 = 3 without evidence, which is the "no evidence 3 of 15" in the warnings
// below. For progressive and undecided both counts are 0 and none is 15, so only the order field
// tells those two apart.
FootageFieldOrder Footage(DeclaredFieldOrder declared, DetectedFieldOrder detected) {
  FootageFieldOrder footage;
  footage.file = "clip.mov";
  footage.declared = declared;
  footage.detection.order = detected;
  footage.detection.evidence.pairs = 15;
  footage.detection.evidence.even = detected == DetectedFieldOrder::kEven ? 12 : 0;
  footage.detection.evidence.odd = detected == DetectedFieldOrder::kOdd ? 12 : 0;
  footage.detection.evidence.none = 15 - footage.detection.evidence.even -
                                    footage.detection.evidence.odd;
  footage.detection.confidence = 1.0;
  return footage;
}

// Matching a part lets the table below hold fragments that stop in the middle of a sentence.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(AutoFieldOrder, TakesTheDetectedOrderElseTheDeclaredOne) {
  using D = DeclaredFieldOrder;
  using F = DetectedFieldOrder;
  using S = minihost::analysis::Scan;
  // A detected even or odd wins over any label. If the frames show progressive or decide nothing,
  // an even or odd label is taken and the scan counts as interlaced. A progressive scan is still a
  // made choice, with even as its order. Only an unknown label with undecided frames leaves
  // nothing chosen.
  const struct {
    DeclaredFieldOrder declared;
    DetectedFieldOrder detected;
    bool chosen;
    TextureFieldOrder order;
    S scan;
    const char* why;
  } cases[] = {
      {D::kEven, F::kUndecided, true, TextureFieldOrder::kEven, S::kInterlaced,
       "even, as clip.mov declares"},
      {D::kOdd, F::kOdd, true, TextureFieldOrder::kOdd, S::kInterlaced,
       "odd, as clip.mov declares and its frames show"},
      // Pixels over labels, and the line names both.
      {D::kOdd, F::kEven, true, TextureFieldOrder::kEven, S::kInterlaced,
       "even, as its frames show (the file declares odd; clip.mov: even 12"},
      {D::kEven, F::kOdd, true, TextureFieldOrder::kOdd, S::kInterlaced,
       "odd, as its frames show (the file declares even; clip.mov: even 0, odd 12"},
      {D::kProgressive, F::kOdd, true, TextureFieldOrder::kOdd, S::kInterlaced,
       "odd, as its frames show (the file declares progressive;"},
      {D::kProgressive, F::kUndecided, true, TextureFieldOrder::kEven, S::kProgressive,
       "declares progressive"},
      {D::kProgressive, F::kProgressive, true, TextureFieldOrder::kEven, S::kProgressive,
       "show progressive"},
      // Progressive frames show alike in either order: the label's order costs nothing.
      {D::kOdd, F::kProgressive, true, TextureFieldOrder::kOdd, S::kInterlaced,
       "odd, as clip.mov declares (its frames show progressive"},
      {D::kUnknown, F::kOdd, true, TextureFieldOrder::kOdd, S::kInterlaced,
       "detected in the frames"},
      {D::kUnknown, F::kEven, true, TextureFieldOrder::kEven, S::kInterlaced,
       "detected in the frames"},
      {D::kUnknown, F::kProgressive, true, TextureFieldOrder::kEven, S::kProgressive,
       "show progressive"},
      {D::kUnknown, F::kUndecided, false, TextureFieldOrder::kEven, S::kUnknown,
       "choose --field-order even or --field-order odd"},
  };
  for (const auto& c : cases) {
    FieldOrderChoice choice = ChooseFieldOrder(Footage(c.declared, c.detected));
    // The trace carries the whole text, because a failed Contains below reports only true or
    // false.
    SCOPED_TRACE(std::string("declared ") + FieldOrderName(c.declared) + ", detected " +
                 FieldOrderName(c.detected) + ": " + choice.text);
    EXPECT_EQ(choice.chosen, c.chosen);
    // Without a choice the order has no meaning, so the value in the table's last row is a filler
    // and is not compared.
    if (c.chosen) {
      EXPECT_EQ(choice.order, c.order);
    }
    EXPECT_EQ(choice.scan, c.scan);
    // A reason for the scan is required in every case, even when no order was chosen and the scan
    // is unknown.
    EXPECT_FALSE(choice.scanReason.empty());
    EXPECT_TRUE(Contains(choice.text, c.why));
    EXPECT_TRUE(Contains(choice.text, "clip.mov"));
  }
}

TEST(FieldOrderWarnings, NameTheFileBothOrdersAndTheOptionToGive) {
  using D = DeclaredFieldOrder;
  using F = DetectedFieldOrder;
  using T = TextureFieldOrder;
  // A warning is due when the frames show an even or odd order other than the texture's. With
  // undecided frames, an even or odd label that differs is enough. For example, label even, frames
  // odd and texture odd stays silent, while the same footage on an even texture warns and advises
  // odd.
  const struct {
    DeclaredFieldOrder declared;
    DetectedFieldOrder detected;
    TextureFieldOrder texture;
    const char* expected;  // nullptr: no warning
  } cases[] = {
      {D::kUnknown, F::kOdd, T::kOdd, nullptr},
      {D::kUnknown, F::kUndecided, T::kOdd, nullptr},
      {D::kUnknown, F::kProgressive, T::kOdd, nullptr},
      {D::kProgressive, F::kUndecided, T::kOdd, nullptr},
      {D::kEven, F::kEven, T::kEven, nullptr},
      {D::kUnknown, F::kOdd, T::kEven,
       "clip.mov: the texture's field order is even, but its frames show odd (even 0, odd 12, "
       "progressive 0, no evidence 3 of 15 frame pairs, confidence 1.00); give --field-order "
       "odd to change it"},
      {D::kOdd, F::kUndecided, T::kEven,
       "clip.mov: the texture's field order is even, but the file declares odd; give "
       "--field-order odd to change it"},
      {D::kEven, F::kEven, T::kOdd,
       "clip.mov: the texture's field order is odd, but the file declares even and its frames "
       "show even (even 12, odd 0, progressive 0, no evidence 3 of 15 frame pairs, confidence "
       "1.00); give --field-order even to change it"},
      // A file whose label and pixels disagree: whichever the texture follows, one disagrees.
      {D::kEven, F::kOdd, T::kEven,
       "clip.mov: the texture's field order is even, but its frames show odd (even 0, odd 12, "
       "progressive 0, no evidence 3 of 15 frame pairs, confidence 1.00); give --field-order "
       "odd to change it"},
      // The texture follows the pixels: the label alone is no reason to warn.
      {D::kEven, F::kOdd, T::kOdd, nullptr},
      {D::kProgressive, F::kEven, T::kOdd,
       "clip.mov: the texture's field order is odd, but its frames show even (even 12, odd 0, "
       "progressive 0, no evidence 3 of 15 frame pairs, confidence 1.00); give --field-order "
       "even to change it"},
  };
  for (const auto& c : cases) {
    std::string warning = FieldOrderWarning(Footage(c.declared, c.detected), c.texture);
    // The whole message is compared, not a part, so any change of wording shows here. The null
    // entry is turned into an empty string first, because a std::string must not be compared with
    // a null pointer.
    EXPECT_EQ(warning, c.expected == nullptr ? "" : c.expected)
        << "declared " << FieldOrderName(c.declared) << ", detected "
        << FieldOrderName(c.detected) << ", texture " << FieldOrderName(c.texture);
  }
}

TEST(FootageStudy, ReadsTheDeclaredAndTheDetectedOrder) {
  testing_support::TempDir dir;
  // Weave and tag agree on odd first, so the declared and the detected order below must both come
  // out odd, one from the tag and the other from the pixels.
  std::string movie = testing_support::WriteInterlacedMovie(
      dir.File("bb.mkv"), {48, 32, 8, 8}, testing_support::ClipWeave::kOddFirst, "bb");
  FootageFieldOrder footage;
  ASSERT_FALSE(minihost::analysis::StudyFootage(movie, {}, &footage).Failed());
  EXPECT_EQ(footage.file, movie);
  EXPECT_EQ(footage.declared, DeclaredFieldOrder::kOdd);
  EXPECT_EQ(footage.detection.order, DetectedFieldOrder::kOdd);
  // With default options a clip of eight frames is read whole.
  EXPECT_EQ(footage.detection.evidence.framesRead, 8);
}

}  // namespace
