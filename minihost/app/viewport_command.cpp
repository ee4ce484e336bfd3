// minihost viewport: writes the display texture that the viewport would draw for a map at a
// time, or reports why there is none.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "minihost/app/commands.h"
#include "minihost/app/map_options.h"
#include "minihost/render/frame_image.h"
#include "minihost/render/image_writer.h"
#include "minihost/render/viewport_handles.h"
#include "minihost/win32/message_box.h"

namespace minihost::app {

namespace {

constexpr int kExitOk = 0;
constexpr float kByteScale = 1.0f / 255.0f;

// The time is optional so that a given time of 0 differs from no --time at all.
struct ViewportOptions {
  MapOptions map;
  std::optional<TimeTicks> time;
  std::string out;
};

int Fail(int status, const std::string& text) {
  std::fprintf(stderr, "minihost viewport: %s\n", text.c_str());
  return status;
}

// Takes a whole decimal number, negative ones included, and answers nothing for other text. Empty
// text needs its own test: strtoll would answer 0 with end on the terminator, which looks like
// success.
std::optional<TimeTicks> ParseTime(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // A number followed by anything else is refused: "12x" leaves end at the x.
  if (errno != 0 || end == nullptr || *end != '\0') return std::nullopt;
  // Tested while the value is still a long long, because the cast below could change a value that
  // does not fit.
  if (value < std::numeric_limits<TimeTicks>::min() ||
      value > std::numeric_limits<TimeTicks>::max()) {
    return std::nullopt;
  }
  return static_cast<TimeTicks>(value);
}

// ParseMapOptions must have taken the map options out of args before the loop runs, since the loop
// refuses every name but --time and --out. A repeated option keeps its last value.
bool ParseOptions(Args args, ViewportOptions& options, std::string* error) {
  if (!ParseMapOptions(args, options.map, error)) return false;
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& option = args[i];
    // Arguments are read in pairs, so only the last can lack a partner: in "--out a b" the b is
    // reported as an unknown argument, while a lone "--out" is told that it needs a value.
    if (i + 1 >= args.size()) {
      *error = option.rfind("--", 0) == 0 ? option + " needs a value"
                                          : "unknown argument '" + option + "'";
      return false;
    }
    const std::string& value = args[i + 1];
    if (option == "--time") {
      options.time = ParseTime(value);
      if (!options.time) {
        *error = "--time takes a time in ticks, not '" + value + "'";
        return false;
      }
    } else if (option == "--out") {
      options.out = value;
    } else {
      *error = "unknown option '" + option + "'";
      return false;
    }
  }
  if (!options.time) {
    *error = "give --time T, in ticks";
    return false;
  }
  if (options.out.empty()) {
    *error = "give --out IMAGE";
    return false;
  }
  return true;
}

// The display texture as an image: its 8-bit values come back exactly in an 8-bit file.
FrameImage ToFrameImage(const ViewportDisplayTexture& texture) {
  FrameImage image(texture.Width(), texture.Height(), RgbaColor{});
  // Runs on from row to row without a reset, so the pixels must lie packed, four bytes each: at
  // width 3, row 1 starts at byte 12.
  const uint8_t* in = texture.Pixels().data();
  for (int y = 0; y < texture.Height(); ++y) {
    RgbaColor* row = image.Row(y);
    for (int x = 0; x < texture.Width(); ++x, in += 4) {
      row[x] = RgbaColor{in[0] * kByteScale, in[1] * kByteScale, in[2] * kByteScale,
                      in[3] * kByteScale};
    }
  }
  return image;
}

}  // namespace

int RunViewport(const Args& args) {
  ViewportOptions options;
  std::string error;
  if (!ParseOptions(args, options, &error)) return Fail(kExitUserError, error);

  PrintMessageBoxesOnStdout();
  // Set after parsing, so it holds whatever the command line said.
  options.map.allowMissingImage = true;
  int status = kExitInternalError;
  std::unique_ptr<OpenedMap> opened = OpenMap(options.map, &error, &status);
  if (!opened) return Fail(status, error);
  Texmap* map = opened->Map();
  if (map->SupportsViewportDisplay() == 0) {
    return Fail(kExitUserError, "the map cannot be shown in the viewport");
  }

  ViewportTextureMaker maker;
  // The time can be read without a test because ParseOptions succeeds only when it was given.
  const uint32_t value = map->ViewportHandle(*options.time, maker);
  // A handle of 0 is an answer about the map and the time, hence a user error; a handle that finds
  // no texture below is an internal one.
  if (value == 0) {
    return Fail(kExitUserError,
                "the map has no image to show at time " + std::to_string(*options.time));
  }
  const ViewportDisplayTexture* texture = FindViewportTexture(value);
  if (texture == nullptr) return Fail(kExitInternalError, "the map's display texture is gone");
  if (!WriteFrameImage(options.out, ToFrameImage(*texture), OutputDepth::k8, &error)) {
    return Fail(kExitUserError, error);
  }
  std::printf("wrote %s: %dx%d display texture at time %d\n", options.out.c_str(),
              texture->Width(), texture->Height(), static_cast<int>(*options.time));
  return kExitOk;
}

}  // namespace minihost::app
