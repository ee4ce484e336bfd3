// Pulldown found and removed on clips that FFmpeg's telecine filter makes from 24p sources,
// checked against those sources, and compared with FFmpeg's own field matching.
#include "minihost/analysis/footage_pulldown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "minihost/analysis/field_order_detection.h"
#include "minihost/bmm/frame_sequence.h"
#include "tests/support/ffmpeg_clips.h"
#include "tests/support/interlaced_clips.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using minihost::analysis::ApplyFootagePulldown;
using minihost::analysis::CadenceDetection;
using minihost::analysis::DetectCadence;
using minihost::analysis::ForgetFootagePulldowns;
using minihost::analysis::LumaFrame;
using minihost::analysis::LumaOf;
using minihost::analysis::PulldownChoice;
using minihost::analysis::PulldownMode;
using minihost::analysis::SegmentsText;
using minihost::analysis::SetFootagePulldown;
using minihost::bmm::Cadence;
using minihost::bmm::CadenceSegment;
using minihost::bmm::FrameSequence;
using minihost::bmm::PixelStorage;
using testing_support::RunFfmpeg;
using testing_support::TempDir;

constexpr const char* kSize = "96x64";
constexpr int kFilmFrames = 40;  // of each piece, a whole number of cadence cycles

// One telecined piece: film frames of a moving source, telecined in a pattern and trimmed to
// start at a phase. A still piece holds its source's first frame for stillFrames more frames
// after frame stillAt.
struct Piece {
  std::string source;     // a lavfi source and filters, at 24000/1001
  std::string pattern;    // telecine's pattern: "23" or "2332"
  int phase = 0;          // video frames trimmed from the start
  int stillAt = -1;
  int stillFrames = 0;

  int FilmFrames() const { return kFilmFrames + (stillAt >= 0 ? stillFrames : 0); }
  Cadence CadenceOf() const { return pattern == "23" ? Cadence::k32 : Cadence::k2332; }
};

const std::string kMoving = std::string("testsrc2=size=") + kSize + ":rate=24000/1001";
const std::string kOtherMoving = kMoving + ",hflip,negate";

// The film frames of a piece that keep both their first fields after the trim, counted from
// the piece's first film frame; and its video frame count after the trim.
struct PieceLayout {
  std::vector<int> filmFrames;
  int videoFrames = 0;
};

PieceLayout LayoutOf(const Piece& piece) {
  // Fields of each film frame in the pattern's order: "23" gives 2, 3, 2, 3, ...
  PieceLayout layout;
  std::vector<int> starts;
  int field = 0;
  for (int k = 0; k < piece.FilmFrames(); ++k) {
    starts.push_back(field);
    field += piece.pattern[static_cast<size_t>(k) % piece.pattern.size()] - '0';
  }
  const int totalFields = field;
  layout.videoFrames = totalFields / 2 - piece.phase;
  for (int k = 0; k < piece.FilmFrames(); ++k) {
    if (starts[k] >= 2 * piece.phase && starts[k] + 1 < totalFields) layout.filmFrames.push_back(k);
  }
  return layout;
}

struct Clip {
  std::string telecined;  // the 29.97 clip
  std::string source;     // the film frames of every piece in order, 24p, lossless
  std::string lossless;   // a lossy clip's telecined frames before compression (FFV1)
  std::vector<int> expectedFilm;              // source frames the film frames must show
  std::vector<CadenceSegment> expectedSegments;
};

// Makes the clip with ffmpeg: lossless (FFV1, 4:4:4) or MPEG-2 at a moderate bit rate, whose
// frames are all marked interlaced (as the encoder codes them) so that the clip before
// compression is read the same way.
Clip MakeClip(const TempDir& folder, const std::vector<Piece>& pieces, bool lossy) {
  Clip clip;
  clip.telecined = folder.File(lossy ? "clip.mpg" : "clip.mkv");
  clip.source = folder.File("source.mkv");
  clip.lossless = folder.File("lossless.mkv");
  std::vector<std::string> args;
  std::string graph;
  const std::string format = lossy ? "yuv420p" : "yuv444p";
  int filmBase = 0;
  int videoBase = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    args.insert(args.end(), {"-f", "lavfi", "-i", piece.source});
    std::string n = std::to_string(i);
    graph += "[" + n + "]trim=end_frame=" + std::to_string(kFilmFrames);
    if (piece.stillAt >= 0) {
      graph += ",loop=loop=" + std::to_string(piece.stillFrames) +
               ":size=1:start=" + std::to_string(piece.stillAt);
    }
    graph += ",setpts=N/(24000/1001)/TB,format=" + format + ",split[s" + n + "][f" + n + "];";
    graph += "[f" + n + "]telecine=pattern=" + piece.pattern +
             ",trim=start_frame=" + std::to_string(piece.phase) + ",setpts=PTS-STARTPTS[t" + n +
             "];";
    PieceLayout layout = LayoutOf(piece);
    for (int k : layout.filmFrames) clip.expectedFilm.push_back(filmBase + k);
    clip.expectedSegments.push_back(
        {videoBase, layout.videoFrames, piece.CadenceOf(), piece.phase});
    filmBase += piece.FilmFrames();
    videoBase += layout.videoFrames;
  }
  std::string sources;
  std::string telecined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    sources += "[s" + std::to_string(i) + "]";
    telecined += "[t" + std::to_string(i) + "]";
  }
  const std::string count = std::to_string(pieces.size());
  graph += sources + "concat=n=" + count + ":v=1[source];" + telecined + "concat=n=" + count +
           ":v=1" + std::string(lossy ? ",setfield=tff" : "") + ",split[clip][lossless]";
  args.insert(args.end(), {"-filter_complex", graph, "-map", "[source]", "-c:v", "ffv1",
                           clip.source, "-map", "[lossless]", "-c:v", "ffv1", clip.lossless,
                           "-map", "[clip]", "-r", "30000/1001"});
  if (lossy) {
    args.insert(args.end(), {"-c:v", "mpeg2video", "-b:v", "400k", "-flags", "+ilme+ildct",
                             "-top", "1", "-field_order", "tt"});
  } else {
    args.insert(args.end(), {"-c:v", "ffv1"});
  }
  args.push_back(clip.telecined);
  RunFfmpeg(args);
  return clip;
}

std::vector<PixelStorage> ReadAll(FrameSequence& sequence) {
  std::vector<PixelStorage> frames;
  for (int32_t f = 0; f < sequence.FrameCount(); ++f) {
    PixelStorage storage(sequence.Width(), sequence.Height());
    minihost::bmm::BmmError error = sequence.ReadFrame(f, &storage);
    if (error.Failed()) throw std::runtime_error(error.text);
    frames.push_back(std::move(storage));
  }
  return frames;
}

std::vector<PixelStorage> ReadAll(const std::string& file) {
  std::unique_ptr<FrameSequence> sequence;
  minihost::bmm::BmmError error = FrameSequence::Open(file, &sequence);
  if (error.Failed()) throw std::runtime_error(error.text);
  return ReadAll(*sequence);
}

// The film frames the bitmap manager shows for the clip under --pulldown auto.
std::vector<PixelStorage> FilmFramesOf(const std::string& clip) {
  ForgetFootagePulldowns();
  SetFootagePulldown(clip, *minihost::analysis::ParsePulldownChoice("auto"));
  std::unique_ptr<FrameSequence> sequence;
  minihost::bmm::BmmError error = FrameSequence::Open(clip, &sequence);
  if (!error.Failed()) error = ApplyFootagePulldown(clip, sequence.get());
  ForgetFootagePulldowns();
  if (error.Failed()) throw std::runtime_error(error.text);
  return ReadAll(*sequence);
}

// The mean squared difference of brightness in 8-bit steps, over rows of one parity (0 or 1) or
// all rows (-1). Brightness, since the colour of 4:2:0 footage comes back differently from a
// progressive and an interlaced reading whatever the pulldown.
double SquaredError(const PixelStorage& a, const PixelStorage& b, int parity = -1) {
  LumaFrame la = LumaOf(a);
  LumaFrame lb = LumaOf(b);
  double sum = 0;
  int64_t count = 0;
  for (int y = parity < 0 ? 0 : parity; y < la.height; y += parity < 0 ? 1 : 2) {
    for (int x = 0; x < la.width; ++x) {
      double d = (la.Row(y)[x] - lb.Row(y)[x]) / 257.0;
      sum += d * d;
      ++count;
    }
  }
  return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

bool SamePixels(const PixelStorage& a, const PixelStorage& b) {
  return a.PixelCount() == b.PixelCount() &&
         std::equal(a.Data(), a.Data() + a.PixelCount(), b.Data(), [](auto& p, auto& q) {
           return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
         });
}

// The frames of FFmpeg's field matching (fieldmatch, decimate) on a clip, written losslessly.
std::vector<PixelStorage> FieldMatchOf(const TempDir& folder, const std::string& clip,
                                       const std::string& name) {
  std::string matched = folder.File(name + ".mkv");
  // Decimate leaves gaps in the time stamps, from which the container's frame count would be
  // worked out one too many: the frames are stamped one film frame apart.
  RunFfmpeg({"-i", clip, "-vf", "fieldmatch,decimate,setpts=N/(24000/1001)/TB", "-r",
             "24000/1001", "-c:v", "ffv1", "-pix_fmt", "yuv444p", matched});
  return ReadAll(matched);
}

// The mean over frames of the error of the frame of `frames` closest to each of `wanted`.
double ClosestError(const std::vector<PixelStorage>& frames,
                    const std::vector<PixelStorage>& wanted) {
  double total = 0;
  for (const PixelStorage& want : wanted) {
    double best = std::numeric_limits<double>::max();
    for (const PixelStorage& frame : frames) best = std::min(best, SquaredError(frame, want));
    total += best;
  }
  return wanted.empty() ? 0.0 : total / static_cast<double>(wanted.size());
}

struct ClipCase {
  std::string name;
  std::vector<Piece> pieces;
};

std::vector<ClipCase> ClipCases() {
  std::vector<ClipCase> cases;
  for (const char* pattern : {"23", "2332"}) {
    for (int phase = 0; phase < 5; ++phase) {
      Piece piece{kMoving, pattern, phase};
      cases.push_back({"Pattern" + std::string(pattern) + "Phase" + std::to_string(phase),
                       {piece}});
    }
  }
  cases.push_back({"CutBetweenPhases", {{kMoving, "23", 1}, {kOtherMoving, "23", 3}}});
  cases.push_back({"CutBetweenCadences", {{kMoving, "2332", 4}, {kOtherMoving, "23", 2}}});
  cases.push_back({"StillStretchInside", {{kMoving, "23", 2, 16, 16}}});
  return cases;
}

class LosslessTelecine : public testing::TestWithParam<ClipCase> {};

TEST_P(LosslessTelecine, RecoversEveryFilmFramePixelForPixel) {
  TempDir folder;
  Clip clip = MakeClip(folder, GetParam().pieces, false);
  CadenceDetection detection;
  ASSERT_FALSE(DetectCadence(clip.telecined, std::nullopt, &detection).Failed());
  EXPECT_EQ(SegmentsText(detection.segments), SegmentsText(clip.expectedSegments));

  std::vector<PixelStorage> source = ReadAll(clip.source);
  std::vector<PixelStorage> film = FilmFramesOf(clip.telecined);
  ASSERT_EQ(film.size(), clip.expectedFilm.size());
  for (size_t i = 0; i < film.size(); ++i) {
    EXPECT_TRUE(SamePixels(film[i], source[static_cast<size_t>(clip.expectedFilm[i])]))
        << "film frame " << i << " (source frame " << clip.expectedFilm[i] << ")";
  }
  // For the comparison with FFmpeg: whether its field matching gives every film frame exactly.
  std::vector<PixelStorage> matched = FieldMatchOf(folder, clip.telecined, "matched");
  int exact = 0;
  for (int k : clip.expectedFilm) {
    const PixelStorage& want = source[static_cast<size_t>(k)];
    exact += std::any_of(matched.begin(), matched.end(),
                         [&](const PixelStorage& frame) { return SamePixels(frame, want); });
  }
  std::printf("%s: ours %s; fieldmatch,decimate gives %d of %zu film frames exactly\n",
              GetParam().name.c_str(), SegmentsText(detection.segments).c_str(), exact,
              clip.expectedFilm.size());
}

INSTANTIATE_TEST_SUITE_P(Clips, LosslessTelecine, testing::ValuesIn(ClipCases()),
                         [](const testing::TestParamInfo<ClipCase>& param) {
                           return param.param.name;
                         });

class LossyTelecine : public testing::TestWithParam<ClipCase> {};

// Each film frame comes from its own two fields (each field closest to its own film frame),
// and the error stays within 1.05 times that of FFmpeg's field matching. Interlaced 4:2:0 frames
// are read field by field, progressive ones whole, and the two readings of one picture differ:
// so our film frames are measured against those of the clip before compression (read the same
// way, and equal to the source where no colour is subsampled), FFmpeg's against the source.
TEST_P(LossyTelecine, RecoversEachFilmFrameFromItsOwnFields) {
  TempDir folder;
  Clip clip = MakeClip(folder, GetParam().pieces, true);
  CadenceDetection detection;
  ASSERT_FALSE(DetectCadence(clip.telecined, std::nullopt, &detection).Failed());
  EXPECT_EQ(SegmentsText(detection.segments), SegmentsText(clip.expectedSegments));

  std::vector<PixelStorage> wanted = FilmFramesOf(clip.lossless);
  std::vector<PixelStorage> film = FilmFramesOf(clip.telecined);
  ASSERT_EQ(film.size(), clip.expectedFilm.size());
  ASSERT_EQ(wanted.size(), film.size());
  double ours = 0;
  for (size_t i = 0; i < film.size(); ++i) {
    ours += SquaredError(film[i], wanted[i]);
    for (int parity = 0; parity < 2; ++parity) {
      double own = SquaredError(film[i], wanted[i], parity);
      for (size_t other : {i - 1, i + 1}) {
        if (other >= wanted.size() || SamePixels(wanted[other], wanted[i])) continue;
        EXPECT_LT(own, SquaredError(film[i], wanted[other], parity))
            << "film frame " << i << " rows of parity " << parity << " look like film frame "
            << other;
      }
    }
  }
  ours /= static_cast<double>(film.size());
  // FFmpeg's frames from the compressed clip, each against the closest of its frames from the
  // clip before compression: what compression and its matching cost it, read the same way.
  double ffmpeg = ClosestError(FieldMatchOf(folder, clip.telecined, "matched"),
                               FieldMatchOf(folder, clip.lossless, "matched_lossless"));
  std::printf("%s: brightness RMS ours %.3f, fieldmatch,decimate %.3f (ratio %.3f)\n",
              GetParam().name.c_str(), std::sqrt(ours), std::sqrt(ffmpeg),
              std::sqrt(ours / ffmpeg));
  EXPECT_LE(std::sqrt(ours), 1.05 * std::sqrt(ffmpeg));
}

std::vector<ClipCase> LossyCases() {
  return {
      {"Pattern23Phase0", {{kMoving, "23", 0}}},
      {"Pattern23Phase3", {{kMoving, "23", 3}}},
      {"Pattern2332Phase2", {{kMoving, "2332", 2}}},
      {"CutBetweenPhases", {{kMoving, "23", 4}, {kOtherMoving, "23", 1}}},
      {"StillStretchInside", {{kMoving, "23", 1, 16, 16}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Clips, LossyTelecine, testing::ValuesIn(LossyCases()),
                         [](const testing::TestParamInfo<ClipCase>& param) {
                           return param.param.name;
                         });

// Footage without pulldown: no cadence, and auto leaves its frames as they are.
struct PlainCase {
  std::string name;
  std::string filters;  // applied to the moving source at 30000/1001
  std::string codec;
};

class FootageWithoutPulldown : public testing::TestWithParam<PlainCase> {};

TEST_P(FootageWithoutPulldown, HasNoCadence) {
  TempDir folder;
  const PlainCase& c = GetParam();
  std::string clip = folder.File(c.codec == "ffv1" ? "clip.mkv" : "clip.mpg");
  std::string source = std::string("testsrc2=size=") + kSize + ":rate=" +
                       (c.filters.find("interlace") != std::string::npos ? "60000/1001"
                                                                          : "30000/1001");
  std::vector<std::string> args{"-f", "lavfi", "-i", source, "-vf",
                                c.filters + "trim=end_frame=40,format=yuv420p", "-c:v",
                                c.codec};
  if (c.codec == "mpeg2video") args.insert(args.end(), {"-b:v", "400k"});
  args.push_back(clip);
  RunFfmpeg(args);
  CadenceDetection detection;
  ASSERT_FALSE(DetectCadence(clip, std::nullopt, &detection).Failed());
  EXPECT_FALSE(detection.Found()) << SegmentsText(detection.segments);
  EXPECT_EQ(FilmFramesOf(clip).size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, FootageWithoutPulldown,
    testing::Values(PlainCase{"Progressive", "", "ffv1"},
                    PlainCase{"ProgressiveMpeg2", "", "mpeg2video"},
                    PlainCase{"NativeInterlaced", "interlace,", "ffv1"},
                    PlainCase{"NativeInterlacedMpeg2", "interlace,", "mpeg2video"},
                    PlainCase{"Still", "trim=end_frame=1,loop=loop=60:size=1,", "ffv1"},
                    PlainCase{"StillMpeg2", "trim=end_frame=1,loop=loop=60:size=1,",
                              "mpeg2video"}),
    [](const testing::TestParamInfo<PlainCase>& param) { return param.param.name; });

}  // namespace

namespace {

// A forced cadence on footage too short for a cycle, or for a single film frame, still gives a
// sequence whose every frame reads: the video frames where no film frame is whole.
TEST(ForcedCadence, ShortFootageReadsEveryFrame) {
  TempDir folder;
  for (int frames : {1, 2, 3, 6}) {
    testing_support::ClipShape shape{16, 12, frames, 8};
    std::string list = testing_support::WriteInterlacedClip(
        folder.Path() / ("clip" + std::to_string(frames)), shape,
        testing_support::ClipWeave::kEvenFirst);
    for (const char* cadence : {"3:2", "2:3:3:2"}) {
      for (int phase = 0; phase < 5; ++phase) {
        const std::string choice = std::string(cadence) + ":" + std::to_string(phase);
        ForgetFootagePulldowns();
        SetFootagePulldown(list, *minihost::analysis::ParsePulldownChoice(choice));
        std::unique_ptr<FrameSequence> sequence;
        ASSERT_FALSE(FrameSequence::Open(list, &sequence).Failed());
        ASSERT_FALSE(ApplyFootagePulldown(list, sequence.get()).Failed()) << choice;
        EXPECT_GE(sequence->FrameCount(), 1) << choice;
        EXPECT_LE(sequence->FrameCount(), frames) << choice;
        EXPECT_EQ(ReadAll(*sequence).size(), static_cast<size_t>(sequence->FrameCount()));
        PixelStorage storage(sequence->Width(), sequence->Height());
        EXPECT_TRUE(sequence->ReadFrame(sequence->FrameCount(), &storage).Failed());
        EXPECT_TRUE(sequence->ReadFrame(-1, &storage).Failed());
      }
    }
  }
  ForgetFootagePulldowns();
}

}  // namespace
