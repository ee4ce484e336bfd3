// minihost viewport: writes the display texture that the viewport would draw for a map at a
// time, or reports why there is none.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/map/footage_field_order.h"
#include "minihost/app/map/map_inputs.h"
#include "minihost/app/map/map_options.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/render/frame_image.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/viewport_handles.h"
#include "minihost/ui/message_box.h"

namespace minihost::app {

namespace {

// Maps a byte onto 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
constexpr float kByteScale = 1.0f / 255.0f;

struct ViewportOptions {
  MapOptions map;
  // RunViewport dereferences this without a check of its own, relying on Required() for --time.
  std::optional<TimeTicks> time;
  std::string out;
};

void AddViewportOptions(OptionTable& table, ViewportOptions& options) {
  AddMapOptions(table, options.map);
  table.Add("--time", WholeNumberValue<TimeTicks>("T"), options.time,
            "the time to show, in ticks")
      .Required();
  table.Add("--out", TextValue("IMAGE", "an image file name"), options.out,
            "the image to write the display texture to")
      .Required();
}

// The display texture as an image: its 8-bit values come back exactly in an 8-bit file.
FrameImage ToFrameImage(const ViewportDisplayTexture& texture) {
  FrameImage image(texture.Width(), texture.Height(), RgbaColor{});
  // One pointer runs through the whole texture, four bytes a pixel, so the rows must follow each
  // other without padding.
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

int RunViewport(const Args& args) {
  ViewportOptions options;
  OptionTable table;
  AddViewportOptions(table, options);
  if (std::optional<int> done = ReadCommandLine(kViewportCommand, table, args)) return *done;
  std::string error;

  PrintMessageBoxesOnStdout();
  // Has to be set before OpenMap, which is handed these options.
  options.map.allowMissingImage = true;
  int status = kExitInternalError;
  FootageStudies studies;
  // OpenMap fills in both status and error on failure; studies goes in here and is read again for
  // the field order warning below.
  std::unique_ptr<OpenedMap> opened = OpenMap(options.map, studies, &error, &status);
  if (!opened) return ReportError(kViewportCommand, status, error);
  Texmap* map = opened->Map();
  if (opened->Settings() != nullptr) {
    PrintMapFieldOrderWarning(studies, kViewportCommand, *map, opened->Settings()->GetMapName());
  }
  // Asked before any handle is requested, so that a map without viewport support gets its own
  // message instead of the one for a missing image.
  if (map->SupportsViewportDisplay() == 0) {
    return ReportError(kViewportCommand, kExitUserError, "the map cannot be shown in the viewport");
  }

  ViewportTextureMaker maker;
  // The map answers with a number, not a pointer: 0 means nothing to show at this time, and
  // another value is looked up to reach the pixels.
  const uint32_t value = map->ViewportHandle(*options.time, maker);
  if (value == 0) {
    return ReportError(kViewportCommand, kExitUserError,
                "the map has no image to show at time " + std::to_string(*options.time));
  }
  const ViewportDisplayTexture* texture = FindViewportTexture(value);
  // A nonzero handle that finds no texture contradicts the map's own answer, hence an internal
  // error where the cases above are user errors.
  if (texture == nullptr) {
    return ReportError(kViewportCommand, kExitInternalError, "the map's display texture is gone");
  }
  // Checked before the write, because --out could name the scene file or the map's own image and
  // overwrite it. It needs the opened map for that image's name.
  if (std::string refused = FindInputCollision(options.map.sceneFile, MapName(*opened),
                                               "the display texture's image", options.out);
      !refused.empty()) {
    return ReportError(kViewportCommand, kExitUserError, refused);
  }
  if (!WriteFrameImage(options.out, ToFrameImage(*texture), OutputDepth::k8, &error)) {
    return ReportError(kViewportCommand, kExitUserError, error);
  }
  std::printf("wrote %s: %dx%d display texture at time %d\n", options.out.c_str(),
              texture->Width(), texture->Height(), static_cast<int>(*options.time));
  return kExitOk;
}

}  // namespace

// The usage text is written by hand, so it must change together with AddViewportOptions.
const Command kViewportCommand = {
    "viewport", "(--map IMAGE | --scene FILE) --time T --out IMAGE",
    "write the display texture that the viewport shows of a map at a time", RunViewport};

}  // namespace minihost::app
