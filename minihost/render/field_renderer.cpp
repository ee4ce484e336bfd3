#include "minihost/render/field_renderer.h"

#include <algorithm>

#include "minihost/bmm/load_failure_capture.h"

namespace minihost {

namespace {

constexpr double kPixelCentre = 0.5;
constexpr int kFirstField = 0;
constexpr int kSecondField = 1;
constexpr int kEveryLine = 1;
constexpr int kEveryOtherLine = 2;
// Lines per piece of parallel shading: enough work per piece that taking one costs nothing,
// few enough lines that the threads finish a field together.
constexpr int64_t kLinesPerPiece = 4;

int Clip(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

// Where shaded lines go. LineFor answers the row of the output's width in which line y is
// shaded: its columns outside the quad hold the background. LineShaded hands it on. Each line
// is shaded by one thread; different lines may be shaded at once.
class FieldLineTarget {
 public:
  virtual RgbaColor* LineFor(int y, std::vector<RgbaColor>& scratch) = 0;
  virtual void LineShaded(int y, const RgbaColor* line) = 0;

 protected:
  ~FieldLineTarget() = default;
};

namespace {

// Lines shaded in place in a float image.
class ImageLines final : public FieldLineTarget {
 public:
  explicit ImageLines(FrameImage& target) : image(target) {}
  RgbaColor* LineFor(int y, std::vector<RgbaColor>&) override { return image.Row(y); }
  void LineShaded(int, const RgbaColor*) override {}

 private:
  FrameImage& image;
};

// Lines shaded into a scratch row and converted into the output's pixels.
class PixelLines final : public FieldLineTarget {
 public:
  explicit PixelLines(OutputPixels& target)
      : pixels(target), shaded(static_cast<size_t>(target.Height()), 0) {}
  RgbaColor* LineFor(int, std::vector<RgbaColor>& scratch) override {
    // A piece's scratch row keeps its background columns from line to line.
    if (scratch.empty()) scratch.assign(static_cast<size_t>(pixels.Width()), kBackgroundColor);
    return scratch.data();
  }
  void LineShaded(int y, const RgbaColor* line) override {
    pixels.ConvertRow(y, line);
    shaded[static_cast<size_t>(y)] = 1;
  }
  // Gives every line that no field shaded the background colour.
  void FillUnshaded() {
    const std::vector<RgbaColor> background(static_cast<size_t>(pixels.Width()),
                                            kBackgroundColor);
    for (int y = 0; y < pixels.Height(); ++y) {
      if (shaded[static_cast<size_t>(y)] == 0) pixels.ConvertRow(y, background.data());
    }
  }

 private:
  OutputPixels& pixels;
  std::vector<char> shaded;  // one flag per line, each set by the thread that shaded it
};

}  // namespace

FieldRenderer::FieldRenderer(Texmap& m, const RenderSettings& s, int32_t tpf, TaskPool* p)
    : map(m),
      settings(s),
      ticksPerFrame(tpf),
      pool(p) {
  const RenderQuad& q = settings.quad;
  left = Clip(q.x0, 0, settings.width);
  right = Clip(q.x1, left, settings.width);
  top = Clip(q.y0, 0, settings.height);
  bottom = Clip(q.y1, top, settings.height);
  // Each pixel is shaded at its centre: u = (x + 0.5 − x0) / (x1 − x0) runs left to right and
  // v = 1 − (y + 0.5 − y0) / (y1 − y0) bottom to top, worked out in double precision.
  const double quadWidth = static_cast<double>(q.x1) - q.x0;
  const double quadHeight = static_cast<double>(q.y1) - q.y0;
  for (int x = left; x < right; ++x) {
    columnU.push_back(static_cast<float>((x + kPixelCentre - q.x0) / quadWidth));
  }
  for (int y = top; y < bottom; ++y) {
    lineV.push_back(static_cast<float>(1.0 - (y + kPixelCentre - q.y0) / quadHeight));
  }
  context.mapsEnabled = 1;
  context.uvw = {0.0f, 0.0f, 0.0f};
  context.duvw = {quadWidth > 0 ? static_cast<float>(1.0 / quadWidth) : 0.0f,
                  quadHeight > 0 ? static_cast<float>(1.0 / quadHeight) : 0.0f, 0.0f};
}

FrameImage& FieldRenderer::OwnImage() {
  if (image.Width() != settings.width || image.Height() != settings.height) image = BlankImage();
  return image;
}

FrameResult FieldRenderer::RenderFrame(int64_t frame) { return RenderFrame(frame, OwnImage()); }

FrameResult FieldRenderer::RenderFrame(int64_t frame, FrameImage& target) {
  FrameResult result;
  ImageLines lines(target);
  for (int field : {kFirstField, kSecondField}) RenderFieldOfFrame(frame, field, lines, result);
  return result;
}

FrameResult FieldRenderer::RenderFrame(int64_t frame, OutputPixels& target, PixelLayout layout) {
  FrameResult result;
  target.Resize(settings.width, settings.height, layout);
  PixelLines lines(target);
  for (int field : {kFirstField, kSecondField}) RenderFieldOfFrame(frame, field, lines, result);
  lines.FillUnshaded();
  return result;
}

FrameImage FieldRenderer::BlankImage() const {
  return FrameImage(settings.width, settings.height, kBackgroundColor);
}

FrameResult FieldRenderer::RenderFrameField(int64_t frame, int field) {
  FrameResult result;
  ImageLines lines(OwnImage());
  RenderFieldOfFrame(frame, field, lines, result);
  return result;
}

void FieldRenderer::RenderFieldOfFrame(int64_t frame, int field, FieldLineTarget& target,
                                       FrameResult& result) {
  if (settings.fields == RenderFields::kNone) {
    if (field != kFirstField) return;
    if (auto t = FieldTime(frame, kFirstField, ticksPerFrame)) {
      RenderField(*t, 0, kEveryLine, target, result);
    }
    return;
  }
  if (field != kFirstField && field != kSecondField) return;
  // The first field fills the even output lines under field order even, the odd ones under odd.
  const int firstFieldLine = settings.fields == RenderFields::kEven ? 0 : 1;
  const int fieldLines[] = {firstFieldLine, 1 - firstFieldLine};
  if (auto t = FieldTime(frame, field, ticksPerFrame)) {
    RenderField(*t, fieldLines[field], kEveryOtherLine, target, result);
  }
}

void FieldRenderer::RenderField(TimeTicks t, int firstLine, int lineStep,
                                FieldLineTarget& target, FrameResult& result) {
  {
    // The map's loads and frame moves run here, on this thread: the capture sees what failed.
    bmm::LoadFailureCapture failures;
    map.LoadMapFiles(t);
    Interval valid = Interval::Forever();
    map.Update(t, valid);
    if (failures.Failed() && !result.Failed()) result = HostError::Failure(failures.Error());
  }
  // The first line of the field's parity inside the clipped quad.
  const int y = top + ((top - firstLine) % lineStep != 0 ? 1 : 0);
  const int64_t lines = y < bottom ? (bottom - y + lineStep - 1) / lineStep : 0;
  ParallelFor(pool, lines, kLinesPerPiece, [&](int64_t begin, int64_t end) {
    ShadeLines(y, lineStep, begin, end, target);
  });
}

void FieldRenderer::ShadeLines(int firstLine, int lineStep, int64_t begin, int64_t end,
                               FieldLineTarget& target) const {
  ShadingContext sc = context;
  // Held in a local, so that the map's address stays in a register across the lookups rather
  // than being read from the renderer for each pixel.
  Texmap& shaded = map;
  const int columns = right - left;
  const float* u = columnU.data();
  std::vector<RgbaColor> scratch;
  for (int64_t line = begin; line < end; ++line) {
    const int y = firstLine + static_cast<int>(line) * lineStep;
    sc.uvw.y = lineV[static_cast<size_t>(y - top)];
    RgbaColor* row = target.LineFor(y, scratch);
    RgbaColor* out = row + left;
    for (int i = 0; i < columns; ++i) {
      sc.uvw.x = u[i];
      out[i] = shaded.EvaluateColor(sc);
    }
    target.LineShaded(y, row);
  }
}

}  // namespace minihost
