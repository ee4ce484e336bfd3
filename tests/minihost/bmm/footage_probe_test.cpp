#include "minihost/bmm/footage_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "minihost/bmm/frame_sequence.h"
#include "minihost/bmm/pixel_storage.h"
#include "tests/support/image_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using minihost::bmm::FootageProbe;
using minihost::bmm::FrameSequence;
using minihost::bmm::PixelStorage;
using minihost::bmm::ProbeFootage;
using minihost::bmm::TakeProbedReader;
using testing_support::TempDir;
using testing_support::Widen8;
using Probe = std::shared_ptr<const FootageProbe>;

Probe ProbeOf(const fs::path& name) {
  Probe probe;
  minihost::bmm::BmmError error = ProbeFootage(name, &probe);
  EXPECT_FALSE(error.Failed()) << error.text;
  return probe;
}

// Writes a solid red image of width x 2 pixels, its modification time moved past the one it
// had, so that a rewrite within the file system's time granularity still changes its stamp.
void WriteRed(const fs::path& file, int width, uint16_t red) {
  const bool existed = fs::exists(file);
  const fs::file_time_type before = existed ? fs::last_write_time(file) : fs::file_time_type{};
  testing_support::WriteSolidImage(file, {width, 2, 3, 8}, {red, 0, 0, 0});
  if (existed) fs::last_write_time(file, before + std::chrono::seconds(1));
}

// The red of frame 0's first pixel, read through a sequence opened now.
uint16_t FirstRed(const fs::path& name, int* width) {
  std::unique_ptr<FrameSequence> sequence;
  minihost::bmm::BmmError error = FrameSequence::Open(name, &sequence);
  EXPECT_FALSE(error.Failed()) << error.text;
  if (!sequence) return 0;
  *width = sequence->Width();
  PixelStorage frame(sequence->Width(), sequence->Height());
  sequence->KeepDecodedFrames(false);
  error = sequence->ReadFrame(0, &frame);
  EXPECT_FALSE(error.Failed()) << error.text;
  return frame.Data()[0].r;
}

TEST(FootageProbe, AnUnchangedFootageIsProbedOnce) {
  TempDir dir;
  const fs::path image = dir.Path() / "a.png";
  WriteRed(image, 4, 10);
  testing_support::WriteTextLines(dir.Path() / "a.ifl", {"a.png 3"});
  for (const fs::path& name : {image, dir.Path() / "a.ifl"}) {
    SCOPED_TRACE(name.string());
    Probe first = ProbeOf(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ProbeOf(name), first);
    EXPECT_EQ(first->header.width, 4);
    EXPECT_EQ(first->FirstFile(), image);
  }
  EXPECT_EQ(ProbeOf(image)->frameCount, 1);
  EXPECT_EQ(ProbeOf(dir.Path() / "a.ifl")->frameCount, 3);
}

TEST(FootageProbe, ItsReaderGoesToOneAskerWhileTheFileIsAsProbed) {
  TempDir dir;
  const fs::path image = dir.Path() / "b.png";
  WriteRed(image, 4, 10);
  Probe probe = ProbeOf(image);
  ASSERT_NE(probe, nullptr);
  std::unique_ptr<minihost::bmm::FrameReader> reader = TakeProbedReader(*probe);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Path(), image);
  EXPECT_EQ(TakeProbedReader(*probe), nullptr) << "a reader serves one asker";
  // A probe of a file that changed since hands out no reader: it read another file.
  WriteRed(image, 4, 20);
  Probe again = ProbeOf(image);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, probe);
  WriteRed(image, 4, 30);
  EXPECT_EQ(TakeProbedReader(*again), nullptr);
}

// A footage changed after its probe is read as it is when it is read: its new size from its
// new header, its new pixels from its new file, through an image of its own and through a list.
TEST(FootageProbe, AFileChangedSinceItsProbeIsReadAsItIsNow) {
  TempDir dir;
  const fs::path image = dir.Path() / "c.png";
  const fs::path list = dir.Path() / "c.ifl";
  testing_support::WriteTextLines(list, {"c.png"});
  for (const fs::path& name : {image, list}) {
    SCOPED_TRACE(name.string());
    WriteRed(image, 4, 10);
    int width = 0;
    EXPECT_EQ(FirstRed(name, &width), Widen8(10));
    ASSERT_NE(ProbeOf(name), nullptr);
    struct Change {
      int width;
      uint16_t red;
    };
    for (const Change& change : {Change{4, 40}, Change{6, 60}}) {
      WriteRed(image, change.width, change.red);
      EXPECT_EQ(FirstRed(name, &width), Widen8(change.red));
      EXPECT_EQ(width, change.width);
      EXPECT_EQ(ProbeOf(name)->header.width, change.width);
    }
  }
}

TEST(FootageProbe, FailuresNameTheFileAndKeepNothing) {
  TempDir dir;
  const fs::path image = dir.Path() / "d.png";
  Probe probe;
  minihost::bmm::BmmError error = ProbeFootage(image, &probe);
  EXPECT_EQ(error.status, kBmmNoFile);
  EXPECT_EQ(error.text, image.string() + ": file not found");
  EXPECT_EQ(probe, nullptr);
  // The file that appears afterwards is probed, not the failure kept.
  WriteRed(image, 4, 10);
  ASSERT_NE(ProbeOf(image), nullptr);
  EXPECT_EQ(ProbeOf(image)->header.width, 4);
}

}  // namespace
