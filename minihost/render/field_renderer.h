// Renders a quad textured with a map into output frames, field by field: before the lookups of
// each field the map is asked to load its files for that field's time and brought up to date,
// so that a field texture reads the field recorded for that time.
//
// With a task pool the lines of each field are shaded in parallel, after the field's load and
// update on the calling thread: the map only reads while its lines are shaded, every line is
// shaded with a context of its own, and each pixel depends only on its own coordinates, so any
// number of threads gives the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/mtlbase.h"
#include "host/shading.h"
#include "minihost/core/host_error.h"
#include "minihost/process/task_pool.h"
#include "minihost/render/frame_image.h"
#include "minihost/render/output_pixels.h"
#include "minihost/render/render_settings.h"

namespace minihost {

class FieldLineTarget;

// The colour of output pixels outside the quad: opaque black.
constexpr RgbaColor kBackgroundColor{0.0f, 0.0f, 0.0f, 1.0f};

// What rendering a frame met: Failed() when a load or frame move made for one of its fields
// failed, with the first one's reason.
using FrameResult = HostError;

class FieldRenderer {
 public:
  // Renders map (which must outlive the renderer) with settings; tpf is the ticks per frame.
  // With a pool (which must outlive the renderer), the lines of a field are shaded on its
  // threads and on the calling thread; the map's lookups must then be safe to make from
  // several threads at once. Without one, everything runs on the calling thread.
  FieldRenderer(Texmap& map, const RenderSettings& settings, int32_t tpf,
                TaskPool* pool = nullptr);
  FieldRenderer(const FieldRenderer&) = delete;
  FieldRenderer& operator=(const FieldRenderer&) = delete;

  // Renders output frame n into Image(). The frame's field times must lie on the time line
  // (FieldTime answers them).
  FrameResult RenderFrame(int64_t frame);
  // Renders output frame n into target, which must be an image BlankImage made (or one that a
  // render into it left); lets a caller hand finished frames on while the next one renders.
  FrameResult RenderFrame(int64_t frame, FrameImage& target);
  // Renders output frame n straight into target as pixels of layout: each line is converted as
  // soon as it is shaded, so no float image of the frame is made. Lines that no field shades
  // (outside the quad) hold the background colour.
  FrameResult RenderFrame(int64_t frame, OutputPixels& target, PixelLayout layout);
  // An image of the output size in the background colour.
  FrameImage BlankImage() const;
  // Renders only field 0 (the first) or 1 (the second) of output frame n into Image(), exactly
  // as RenderFrame renders it; with whole frames (RenderFields::kNone) field 0 is the frame and
  // field 1 renders nothing. Lets a benchmark time one field.
  FrameResult RenderFrameField(int64_t frame, int field);
  // The image RenderFrame(n) and RenderFrameField render into (made by the first of them).
  const FrameImage& Image() const { return image; }

 private:
  // Renders field `field` of output frame n into target and result.
  void RenderFieldOfFrame(int64_t frame, int field, FieldLineTarget& target,
                          FrameResult& result);
  // Renders the lines firstLine, firstLine + lineStep, ... of the quad at time t.
  void RenderField(TimeTicks t, int firstLine, int lineStep, FieldLineTarget& target,
                   FrameResult& result);
  // Shades the given lines of the quad, each lineStep apart from firstLine.
  void ShadeLines(int firstLine, int lineStep, int64_t begin, int64_t end,
                  FieldLineTarget& target) const;

  Texmap& map;
  RenderSettings settings;
  int32_t ticksPerFrame;
  // The renderer's own image, made when first rendered into: a render into images of its
  // caller's needs none.
  FrameImage& OwnImage();

  FrameImage image;
  // The quad clipped to the image.
  int left = 0, top = 0, right = 0, bottom = 0;
  // Texture coordinates of the clipped quad's columns and lines, worked out once.
  std::vector<float> columnU;
  std::vector<float> lineV;
  ShadingContext context;  // the template each shaded line copies
  TaskPool* pool = nullptr;
};

}  // namespace minihost
