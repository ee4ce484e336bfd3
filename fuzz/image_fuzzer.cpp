// Image files through the bitmap manager, as the field texture loads them: the input's first
// bytes choose the file format, the texture's settings and the lookups; the rest is the file.
// The texture loads it (through a two-image list, so that moving to the next frame reads the
// file again and separates it again), moves to the other frame, and is looked up at random and
// at chosen u, v, plain, filtered and through its colour, mono and normal evaluations.
#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "fuzz/support/fuzz_host.h"
#include "fuzz/support/fuzzed_bytes.h"
#include "fuzz/support/scratch_folder.h"
#include "host/bitmap.h"
#include "host/ticks.h"
#include "minihost/bmm/movie_stream.h"
#include "tests/support/texture_probe.h"

namespace {

// The still-image formats OpenImageIO reads, by extension (its movie and volume readers are
// not among them: movies take seconds to probe, and volumes are refused from their header),
// then the movie containers that the bitmap manager reads through FFmpeg's libraries.
constexpr const char* kExtensions[] = {
    "png", "tif", "tga", "bmp", "jpg", "exr", "dpx", "ppm", "pgm", "sgi", "hdr", "psd",
    "gif", "ico", "iff", "rla", "pic", "cin", "dds", "fits", "webp", "jp2", "heic", "dcm",
    "dng", "zfile", "mkv", "mov", "avi", "mpg", "ts", "dv"};
constexpr uint32_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];
constexpr int kRandomLookups = 64;
constexpr int32_t kFilterModes = 3;
constexpr int32_t kAlphaSources[] = {0, 2, 3};

struct Choices {
  uint8_t extension = 0;
  uint8_t settings = 0;   // filter: the value mod 3; bits 2-3 alpha source, bit 4 field order,
                          // bit 5 the image named directly instead of through the list
  uint32_t seed = 0;      // of the random lookups
  float u = 0, v = 0, du = 0, dv = 0;  // one chosen lookup, NaN and infinities included
};

Choices TakeChoices(fuzzing::FuzzedBytes& bytes) {
  Choices c;
  c.extension = bytes.Take<uint8_t>();
  c.settings = bytes.Take<uint8_t>();
  c.seed = bytes.Take<uint32_t>();
  c.u = bytes.Take<float>();
  c.v = bytes.Take<float>();
  c.du = bytes.Take<float>();
  c.dv = bytes.Take<float>();
  return c;
}

void Look(VideoFieldMap& map, ShadingContext& sc, float u, float v, float du, float dv) {
  TextureProbe::ColorSampler(map).ColorAt(sc, u, v);
  TextureProbe::ColorSampler(map).FilteredColorAt(sc, u, v, du, dv);
  TextureProbe::ColorSampler(map).MonoAt(sc, u, v);
  TextureProbe::AlphaSampler(map).FilteredMonoAt(sc, u, v, du, dv);
  sc.uvw = {u, v, 0.0f};
  sc.duvw = {du, dv, 0.0f};
  map.EvaluateColor(sc);
  map.EvaluateMono(sc);
  map.EvaluateNormalPerturbation(sc);
}

void LookEverywhere(VideoFieldMap& map, const Choices& c) {
  ShadingContext sc;
  Look(map, sc, c.u, c.v, c.du, c.dv);
  std::mt19937 random(c.seed);
  std::uniform_real_distribution<float> coordinate(-2.0f, 3.0f);
  std::uniform_real_distribution<float> width(0.0f, 0.5f);
  for (int i = 0; i < kRandomLookups; ++i) {
    Look(map, sc, coordinate(random), coordinate(random), width(random), width(random));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::PrepareFuzzHost();
  // One thread: a finding then reproduces from its input alone.
  OIIO::attribute("threads", 1);
  OIIO::attribute("exr_threads", 1);
  minihost::bmm::SetMovieDecoderThreads(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ForgetEarlierInputs();
  fuzzing::FuzzedBytes bytes(data, size);
  const Choices c = TakeChoices(bytes);
  const std::string name = std::string("image.") + kExtensions[c.extension % kExtensionCount];
  const std::string image = fuzzing::WriteScratchFile(name, bytes.TakeRest()).string();
  const bool direct = (c.settings & 0x20) != 0;
  const std::string list =
      fuzzing::WriteScratchFile("frames.ifl", name + "\n" + name + " 2\n").string();

  VideoFieldMap* map = fuzzing::NewFieldMap();
  map->SetFilterMode(c.settings % kFilterModes);
  map->SetAlphaSource(kAlphaSources[((c.settings >> 2) & 3) % 3]);
  map->SetFieldOrder((c.settings >> 4) & 1);
  map->SetMapName((direct ? image : list).c_str());
  const TimeTicks nextFrame = GetTicksPerFrame();
  if (map->LoadFrameForTime(0) == kBmmOk) LookEverywhere(*map, c);
  // The second field of the next frame: a frame move (of the list) and a separation.
  map->LoadFrameForTime(nextFrame + nextFrame / 2);
  LookEverywhere(*map, c);
  map->DeleteThis();
  return 0;
}
