/*
 * Decides whether two outputs of one workflow hold the same samples. Movies are first turned into
 * numbered PNG frames by ffmpeg, a folder for each side, and then take the same path as PNG
 * output: the file counts must match, then pairs of frames are decoded to 16-bit samples, checked
 * for equal shape and compared. A mismatch of count or shape or an undecodable file ends the
 * comparison at once, while differing samples are gathered over the whole run for one summary.
 */
#include "bench/output_comparison.h"

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/child_process.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr double kPercent = 100.0;

struct Decoded {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint16_t> samples;
};

bool Decode(const fs::path& file, Decoded* image, std::string* error) {
  auto in = OIIO::ImageInput::open(file.string());
  if (!in) {
    *error = "cannot read " + file.string();
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  image->width = spec.width;
  image->height = spec.height;
  image->channels = spec.nchannels;
  // The buffer needs its full size before the read, which writes through a bare pointer. The cast
  // comes first so that the product is computed in size_t, not int.
  image->samples.assign(static_cast<size_t>(spec.width) * spec.height * spec.nchannels, 0);
  if (!in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT16, image->samples.data())) {
    *error = "cannot decode " + file.string();
    return false;
  }
  return true;
}

// n counts from 0 and frames.first shifts it to the number on disk: with first = 1, n = 0 gives
// f001.png.
fs::path FrameFile(const NumberedFrames& frames, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "f%03d.png", frames.first + n);
  return frames.folder / name;
}

int PngFileCount(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") ++count;
  }
  return count;
}

}  // namespace

PixelCheck ComparePngFrames(const NumberedFrames& ours, const NumberedFrames& theirs,
                            int frames) {
  PixelCheck check;
  const int ourCount = PngFileCount(ours.folder);
  const int theirCount = PngFileCount(theirs.folder);
  if (ourCount != frames || theirCount != frames) {
    check.detail = "minihost wrote " + std::to_string(ourCount) + " frames, FFmpeg " +
                   std::to_string(theirCount) + ", of " + std::to_string(frames);
    return check;
  }
  int largest = 0;
  uint64_t differing = 0;
  uint64_t total = 0;
  int firstDiffering = -1;
  for (int n = 0; n < frames; ++n) {
    Decoded a, b;
    if (!Decode(FrameFile(ours, n), &a, &check.detail) ||
        !Decode(FrameFile(theirs, n), &b, &check.detail)) {
      return check;
    }
    // Equal shapes mean equally long sample vectors, so the loop below can index b by a's length.
    if (a.width != b.width || a.height != b.height || a.channels != b.channels) {
      check.detail = FrameFile(ours, n).filename().string() + " is " + std::to_string(a.width) +
                     "x" + std::to_string(a.height) + "x" + std::to_string(a.channels) +
                     ", FFmpeg's " + std::to_string(b.width) + "x" + std::to_string(b.height) +
                     "x" + std::to_string(b.channels);
      return check;
    }
    for (size_t i = 0; i < a.samples.size(); ++i) {
      const int difference = std::abs(int{a.samples[i]} - int{b.samples[i]});
      if (difference == 0) continue;
      // Kept as the index from 0, not as the number in the file name.
      if (firstDiffering < 0) firstDiffering = n;
      ++differing;
      if (difference > largest) largest = difference;
    }
    total += a.samples.size();
  }
  if (differing == 0) {
    check.same = true;
    check.detail = "every frame holds the same pixels in both outputs";
    return check;
  }
  char text[160];
  // total cannot be 0 here, since at least one sample differed. With 3 differing samples of 1200
  // the text says 0.25 %.
  std::snprintf(text, sizeof text,
                "the outputs differ from frame %d on: %.2f %% of the samples, by at most "
                "%d / 65535",
                firstDiffering, kPercent * static_cast<double>(differing) /
                                    static_cast<double>(total),
                largest);
  check.detail = text;
  return check;
}

PixelCheck CompareMovies(const std::string& ffmpeg, const fs::path& ours, const fs::path& theirs,
                         int frames, const fs::path& work, const std::string& logFile) {
  // ffmpeg numbers the frames of an image sequence from 1.
  const NumberedFrames oursDecoded{work / "decoded-minihost", 1};
  const NumberedFrames theirsDecoded{work / "decoded-ffmpeg", 1};
  // The decoded frames are removed on every way out, so that a failed check leaves no frames
  // of one movie for the next workflow to find.
  struct Removed {
    const fs::path& a;
    const fs::path& b;
    ~Removed() {
      // The error_code overload keeps a failed removal from throwing out of the destructor.
      std::error_code ignored;
      fs::remove_all(a, ignored);
      fs::remove_all(b, ignored);
    }
  } removed{oursDecoded.folder, theirsDecoded.folder};
  for (const auto& [movie, decoded] : {std::pair{ours, oursDecoded}, {theirs, theirsDecoded}}) {
    // A frame left from an earlier run would be counted by PngFileCount and could fail the
    // comparison.
    fs::remove_all(decoded.folder);
    fs::create_directories(decoded.folder);
    ChildRun run = RunChild({ffmpeg, "-loglevel", "error", "-i", movie.string(), "-pix_fmt",
                             "rgb48be", (decoded.folder / "f%03d.png").string()},
                            logFile);
    if (run.status != 0) {
      return {false, "ffmpeg cannot decode " + movie.string() + ": " + LastLine(logFile)};
    }
  }
  // The result is computed before removed is destroyed, so the frames are still there to read.
  return ComparePngFrames(oursDecoded, theirsDecoded, frames);
}

}  // namespace bench
