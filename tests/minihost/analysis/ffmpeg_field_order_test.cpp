// The field order of movies as FFmpeg's command line writes them: every codec, container and
// tag it is told to write, over footage woven even first and odd first, and the order that
// --field-order auto takes from what the file declares and what its frames show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minihost/analysis/field_order_choice.h"
#include "tests/support/interlaced_clips.h"
#include "tests/support/temp_dir.h"

namespace {

using minihost::analysis::ChooseFieldOrder;
using minihost::analysis::DetectionOptions;
using minihost::analysis::FieldOrderChoice;
using minihost::analysis::FieldOrderName;
using minihost::analysis::FootageFieldOrder;
using minihost::analysis::ScanName;
using minihost::analysis::StudyFootage;
using testing_support::ClipWeave;
using testing_support::MovieEncoding;
using testing_support::TempDir;

// The order a weave was recorded in, as the study names it.
const char* WeaveName(ClipWeave weave) { return weave == ClipWeave::kEvenFirst ? "even" : "odd"; }

struct Codec {
  const char* name;
  std::vector<std::string> args;
  // Whether its frames carry their own interlacing flags, which then come before the tag.
  bool framesFlagged;
};

const std::vector<Codec>& Codecs() {
  static const std::vector<Codec> codecs = {
      {"ffv1", {"-c:v", "ffv1", "-pix_fmt", "yuv422p"}, false},
      {"prores", {"-c:v", "prores_ks", "-flags", "+ildct", "-profile:v", "3"}, true},
      {"mpeg2", {"-c:v", "mpeg2video", "-flags", "+ildct+ilme", "-q:v", "2"}, true},
  };
  return codecs;
}

// What a tag says, read as FFmpeg's tools write it: the first letter is the field first.
const char* TagOrder(const std::string& tag) {
  if (tag == "tt" || tag == "tb") return "even";
  if (tag == "bb" || tag == "bt") return "odd";
  return tag.c_str();
}

class FfmpegFieldOrder : public testing::Test {
 protected:
  void SetUp() override {
    for (ClipWeave weave : {ClipWeave::kEvenFirst, ClipWeave::kOddFirst}) {
      testing_support::WriteInterlacedClip(Frames(weave), {64, 48, 12, 8}, weave);
    }
  }
  std::filesystem::path Frames(ClipWeave weave) const {
    return dir.Path() / (std::string(WeaveName(weave)) + "-frames");
  }
  FootageFieldOrder Study(const std::string& movie) {
    FootageFieldOrder footage;
    bmm_error = StudyFootage(movie, DetectionOptions{}, &footage).text;
    return footage;
  }
  // Checks one movie: its declared order, what its frames show, and what auto takes.
  void Expect(const std::string& movie, const std::string& declared, ClipWeave weave) {
    SCOPED_TRACE(movie);
    const FootageFieldOrder footage = Study(movie);
    ASSERT_TRUE(bmm_error.empty()) << bmm_error;
    const FieldOrderChoice choice = ChooseFieldOrder(footage);
    table += movie.substr(dir.Path().string().size() + 1) + ": declared " +
             FieldOrderName(footage.declared) + ", detected " +
             FieldOrderName(footage.detection.order) + ", chosen " +
             (choice.chosen ? FieldOrderName(choice.order) : "none") + "\n";
    EXPECT_EQ(FieldOrderName(footage.declared), declared);
    EXPECT_EQ(FieldOrderName(footage.detection.order), std::string(WeaveName(weave)));
    ASSERT_TRUE(choice.chosen) << choice.text;
    EXPECT_EQ(FieldOrderName(choice.order), std::string(WeaveName(weave))) << choice.text;
    EXPECT_STREQ(ScanName(choice.scan), "interlaced");
    // Where the label is wrong the line says so.
    if (declared != WeaveName(weave) && declared != "unknown") {
      EXPECT_NE(choice.text.find("as its frames show (the file declares " + declared), std::string::npos)
          << choice.text;
    }
  }

  TempDir dir;
  std::string bmm_error;
  std::string table;  // the chosen-order table, printed by each test
};

TEST_F(FfmpegFieldOrder, EveryTagOfEveryCodecAndContainerTakesTheWovenOrder) {
  int n = 0;
  for (const Codec& codec : Codecs()) {
    for (const char* container : {"mkv", "mov"}) {
      for (const char* tag : {"tb", "bt", "tt", "bb"}) {
        for (ClipWeave weave : {ClipWeave::kEvenFirst, ClipWeave::kOddFirst}) {
          MovieEncoding encoding;
          encoding.codec = codec.args;
          encoding.setfield = weave == ClipWeave::kEvenFirst ? "tff" : "bff";
          encoding.fieldOrder = tag;
          const std::string movie = testing_support::EncodeClipFrames(
              Frames(weave),
              dir.File(std::to_string(n++) + "-" + codec.name + "-" + tag + "-" +
                       WeaveName(weave) + "." + container),
              encoding);
          Expect(movie, codec.framesFlagged ? WeaveName(weave) : TagOrder(tag), weave);
        }
      }
    }
  }
  std::printf("%s", table.c_str());
}

TEST_F(FfmpegFieldOrder, WhatFfmpegWritesByItselfTakesTheWovenOrder) {
  // Frames marked by setfield and no tag given: ffmpeg tags tb or bt itself. ProRes coded frame
  // by frame carries no flags of its own; MPEG-2 and ProRes coded by fields do.
  const std::vector<Codec> codecs = {
      Codecs()[0], Codecs()[1], Codecs()[2],
      {"prores-frames", {"-c:v", "prores_ks"}, false},
  };
  int n = 0;
  for (const Codec& codec : codecs) {
    for (const char* container : {"mkv", "mov"}) {
      for (ClipWeave weave : {ClipWeave::kEvenFirst, ClipWeave::kOddFirst}) {
        MovieEncoding encoding;
        encoding.codec = codec.args;
        encoding.setfield = weave == ClipWeave::kEvenFirst ? "tff" : "bff";
        const std::string movie = testing_support::EncodeClipFrames(
            Frames(weave),
            dir.File(std::to_string(n++) + "-" + codec.name + "-" + WeaveName(weave) + "." +
                     container),
            encoding);
        Expect(movie, WeaveName(weave), weave);
      }
    }
  }
  std::printf("%s", table.c_str());
}

TEST_F(FfmpegFieldOrder, ProgressiveTagsAndNoTagsTakeTheWovenOrder) {
  const struct {
    const char* file;
    const char* setfield;
    const char* tag;
    const char* declared;
  } cases[] = {
      // Frames read from images are progressive to ffmpeg, and so is the stream's tag.
      {"untold.mkv", "", "", "progressive"},
      {"progressive.mov", "prog", "progressive", "progressive"},
      // AVI keeps no field order.
      {"untagged.avi", "tff", "", "unknown"},
  };
  int n = 0;
  for (const auto& c : cases) {
    for (ClipWeave weave : {ClipWeave::kEvenFirst, ClipWeave::kOddFirst}) {
      MovieEncoding encoding;
      encoding.codec = Codecs()[0].args;
      encoding.setfield = c.setfield;
      encoding.fieldOrder = c.tag;
      const std::string movie = testing_support::EncodeClipFrames(
          Frames(weave), dir.File(std::to_string(n++) + "-" + WeaveName(weave) + "-" + c.file),
          encoding);
      Expect(movie, c.declared, weave);
    }
  }
  std::printf("%s", table.c_str());
}

}  // namespace
