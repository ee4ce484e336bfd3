// Image file lists (.ifl): the input is the list's text, in a folder that holds a few small
// images (of two sizes, with and without alpha, one with a blank in its name) and a damaged
// one. The list is read, its files named, and it is loaded through the bitmap manager and shown
// by the field texture at times across and beyond its frames.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_host.h"
#include "fuzz/support/scratch_folder.h"
#include "host/bitmap.h"
#include "host/mtlbase.h"
#include "host/ticks.h"
#include "minihost/bmm/image_list.h"
#include "tests/support/texture_probe.h"

#include <OpenImageIO/imageio.h>

namespace {

constexpr int kSmallSide = 4;
constexpr int kOtherWidth = 6;
constexpr int kOtherHeight = 3;

void WriteImage(const std::string& name, int width, int height, int channels) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
  std::string file = (fuzzing::ScratchFolder() / name).string();
  auto out = OIIO::ImageOutput::create(file);
  OIIO::ImageSpec spec(width, height, channels, OIIO::TypeDesc::UINT8);
  if (!out || !out->open(file, spec) || !out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) ||
      !out->close()) {
    throw std::runtime_error("cannot write the image " + file);
  }
}

class NameCounter final : public NameEnumCallback {
 public:
  void AddName(const char* name) override { total += std::string(name).size(); }
  size_t total = 0;
};

// Times across the list's frames and far beyond them, either side.
std::vector<TimeTicks> TimesToShow(int ticksPerFrame) {
  return {0, ticksPerFrame / 2, 3 * ticksPerFrame, 7 * ticksPerFrame + ticksPerFrame / 2, -1,
          INT32_MAX, INT32_MIN};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::PrepareFuzzHost();
  WriteImage("a.png", kSmallSide, kSmallSide, 3);
  WriteImage("b.png", kSmallSide, kSmallSide, 4);
  WriteImage("wide.png", kOtherWidth, kOtherHeight, 3);
  WriteImage("with blank.tga", kSmallSide, kSmallSide, 3);
  fuzzing::WriteScratchFile("damaged.png", "\x89PNG\r\n\x1a\n damaged");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ForgetEarlierInputs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string list = fuzzing::WriteScratchFile("list.ifl", text).string();

  minihost::bmm::ImageList read;
  minihost::bmm::ReadImageList(list, &read);
  BitmapInfo info;
  info.SetName(list.c_str());
  NameCounter names;
  info.EnumAuxFiles(names, 0);

  // The manager directly: a load, then moves to the last frame, a middle one and one past.
  BitmapStatus status = kBmmOk;
  if (Bitmap* bitmap = TheManager->Load(&info, &status)) {
    const int32_t pastTheEnd = info.lastFrame < INT32_MAX ? info.lastFrame + 1 : INT32_MIN;
    for (int32_t frame : {info.lastFrame, info.lastFrame / 2, pastTheEnd}) {
      info.currentFrame = frame;
      bitmap->GoTo(&info);
    }
    bitmap->DeleteThis();
  }

  // The texture, as a render shows the list.
  VideoFieldMap* map = fuzzing::NewFieldMap();
  map->SetMapName(list.c_str());
  ShadingContext sc;
  for (TimeTicks t : TimesToShow(GetTicksPerFrame())) {
    if (map->LoadFrameForTime(t) == kBmmOk) {
      TextureProbe::ColorSampler(*map).ColorAt(sc, 0.5f, 0.25f);
    }
  }
  map->DeleteThis();
  return 0;
}
