/*
 * Drives FieldRenderer with a fake map whose colours encode what it was asked: red and green carry
 * the coordinates and blue the time of the last load, so the finished image shows where and when
 * each pixel was shaded. The map's event list gives the order of loading, updating and shading
 * within a frame. Further tests compare rendering straight into output pixels with converting the
 * finished image, follow a failed load into the frame's result, and pin FieldTime at the ends of
 * the time line.
 */
#include "minihost/render/field_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "minihost/bmm/host_bitmap_manager.h"

namespace minihost {
namespace {

constexpr int32_t kTpf = 160;
// Half a frame rounded up: 160 ticks give 80, and an odd 161 would give 81.
constexpr TimeTicks kSecondHalf = (kTpf + 1) / 2;

// A map that answers, for every shaded point, the coordinates it was asked at and the time of
// the last load-files request, and records the order of the requests it gets.
class RecordingMap final : public Texmap {
 public:
  Class_ID ClassID() override { return {0x7E570001, 1}; }
  SuperClassId SuperClassID() override { return kTexmapSuperClassId; }
  int LoadMapFiles(TimeTicks t) override {
    events.push_back("load " + std::to_string(t));
    loadedTime = t;
    // The failure goes out as a report to the host manager, with silent mode on around it and the
    // earlier mode put back. The return value stays 1, so it does not tell the renderer that the
    // load failed.
    if (t == failAt) {
      int previous = TheManager->SetSilentMode(1);
      bmm::HostManager().Report({kBmmBadFrame, "frame.png: gone"});
      TheManager->SetSilentMode(previous);
    }
    return 1;
  }
  void Update(TimeTicks t, Interval& valid) override {
    events.push_back("update " + std::to_string(t));
    valid.SetInstant(t);
  }
  RgbaColor EvaluateColor(ShadingContext& sc) override {
    // Neighbouring lookups collapse into one entry, so the list shows the order of the phases
    // whatever the number of pixels.
    if (events.empty() || events.back() != "shade") events.push_back("shade");
    footprint = sc.duvw;
    return {sc.uvw.x, sc.uvw.y, static_cast<float>(loadedTime), 0.5f};
  }
  float EvaluateMono(ShadingContext&) override { return 0.0f; }
  Vector3 EvaluateNormalPerturbation(ShadingContext&) override { return {}; }

  std::vector<std::string> events;
  TimeTicks loadedTime = -1;
  // Rendered times here start at 0, so -1 matches no load and a map fails only where a test sets
  // this.
  TimeTicks failAt = -1;
  Vector3 footprint;
};

RenderSettings Settings(int w, int h, RenderQuad quad, RenderFields fields) {
  RenderSettings s;
  s.width = w;
  s.height = h;
  s.quad = quad;
  s.fields = fields;
  return s;
}

TEST(FieldRenderer, EachFieldLoadsAndUpdatesItsTimeBeforeItsLookups) {
  RecordingMap map;
  FieldRenderer renderer(map, Settings(4, 4, {0, 0, 4, 4}, RenderFields::kEven), kTpf);
  renderer.RenderFrame(3);
  const std::string first = std::to_string(3 * kTpf);
  const std::string second = std::to_string(3 * kTpf + kSecondHalf);
  EXPECT_EQ(map.events, (std::vector<std::string>{"load " + first, "update " + first, "shade",
                                                  "load " + second, "update " + second,
                                                  "shade"}));
}

TEST(FieldRenderer, FieldOrderDecidesWhichLinesTheFirstFieldFills) {
  struct Case {
    RenderFields fields;
    TimeTicks evenLines, oddLines;
  };
  // Frame 2 has its fields at 320 and 400. With kEven the even lines get 320, with kOdd the odd
  // lines do, and with kNone both sets are shaded at 320.
  const Case cases[] = {
      {RenderFields::kEven, 2 * kTpf, 2 * kTpf + kSecondHalf},
      {RenderFields::kOdd, 2 * kTpf + kSecondHalf, 2 * kTpf},
      {RenderFields::kNone, 2 * kTpf, 2 * kTpf},
  };
  for (const Case& k : cases) {
    RecordingMap map;
    FieldRenderer renderer(map, Settings(3, 5, {0, 0, 3, 5}, k.fields), kTpf);
    renderer.RenderFrame(2);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(renderer.Image().At(x, y).b, y % 2 == 0 ? k.evenLines : k.oddLines)
            << static_cast<int>(k.fields) << " " << x << "," << y;
      }
    }
  }
}

TEST(FieldRenderer, PixelsAreShadedAtTheirCentresAcrossTheQuad) {
  RecordingMap map;
  const RenderQuad quad{1, 2, 5, 4};  // 4 × 2 pixels
  FieldRenderer renderer(map, Settings(6, 6, quad, RenderFields::kNone), kTpf);
  renderer.RenderFrame(0);
  const FrameImage& image = renderer.Image();
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const RgbaColor& c = image.At(x, y);
      const bool inside = x >= quad.x0 && x < quad.x1 && y >= quad.y0 && y < quad.y1;
      if (!inside) {
        EXPECT_EQ(c, kBackgroundColor) << x << "," << y;
        continue;
      }
      // The half puts the sample at the pixel's centre: x = 1 gives 0.5 / 4 = 0.125, and x = 4
      // gives 3.5 / 4 = 0.875.
      EXPECT_EQ(c.r, static_cast<float>((x + 0.5 - quad.x0) / 4.0)) << x << "," << y;
      // The second coordinate runs against the rows: the quad's top row, y = 2, gives 1 - 0.5 / 2
      // = 0.75, and the row below it 0.25.
      EXPECT_EQ(c.g, static_cast<float>(1.0 - (y + 0.5 - quad.y0) / 2.0)) << x << "," << y;
    }
  }
  // The footprint is one pixel's share of the quad: 1/4 of its width and 1/2 of its height.
  EXPECT_EQ(map.footprint, (Vector3{0.25f, 0.5f, 0.0f}));
}

TEST(FieldRenderer, AQuadReachingOutsideTheImageIsClipped) {
  RecordingMap map;
  const RenderQuad quad{-2, -3, 3, 2};  // 5 × 5, of which 3 × 2 lie inside
  FieldRenderer renderer(map, Settings(4, 4, quad, RenderFields::kEven), kTpf);
  renderer.RenderFrame(0);
  const FrameImage& image = renderer.Image();
  // Coordinates span the whole quad, not its visible part. Pixel 0 lies two pixels in from the
  // left edge at -2, so its centre is at 2.5 of 5; likewise row 0 is at 3.5 of 5 from the top edge
  // at -3.
  EXPECT_EQ(image.At(0, 0).r, static_cast<float>(2.5 / 5));
  EXPECT_EQ(image.At(0, 0).g, static_cast<float>(1.0 - 3.5 / 5));
  EXPECT_EQ(image.At(2, 1).r, static_cast<float>(4.5 / 5));
  // The quad's right and lower ends, 3 and 2, are exclusive, so this column and the row tested
  // next stay background.
  EXPECT_EQ(image.At(3, 0), kBackgroundColor);
  EXPECT_EQ(image.At(0, 2), kBackgroundColor);

  RecordingMap unseen;
  FieldRenderer outside(unseen, Settings(4, 4, {10, 10, 20, 20}, RenderFields::kEven), kTpf);
  outside.RenderFrame(0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(outside.Image().At(x, y), kBackgroundColor);
  }
}

TEST(FieldRenderer, AFrameRenderedIntoPixelsIsTheImageConverted) {
  // Quads inside, partly outside and wholly outside a 7 x 5 frame, for every field setting:
  // the lines converted as they are shaded, and those no field shades, match the float image.
  const RenderQuad quads[] = {{1, 1, 6, 4}, {-2, -3, 3, 2}, {10, 10, 20, 20}, {0, 0, 7, 5}};
  TaskPool pool(2);
  for (const RenderQuad& quad : quads) {
    for (RenderFields fields : {RenderFields::kEven, RenderFields::kOdd, RenderFields::kNone}) {
      for (PixelLayout layout : {PixelLayout{OutputSample::kSixteenBit, 4},
                                 PixelLayout{OutputSample::kFloat, 3}}) {
        RecordingMap imageMap;
        FieldRenderer toImage(imageMap, Settings(7, 5, quad, fields), kTpf);
        toImage.RenderFrame(2);
        OutputPixels expected;
        expected.ConvertFrom(toImage.Image(), layout, nullptr);

        RecordingMap pixelMap;
        // Only this renderer gets the pool, so the comparison also covers shading with a pool
        // against shading without one.
        FieldRenderer toPixels(pixelMap, Settings(7, 5, quad, fields), kTpf, &pool);
        OutputPixels pixels;
        // A buffer used before: what it held must not show through.
        pixels.ConvertFrom(FrameImage(7, 5, {0.3f, 0.3f, 0.3f, 0.3f}), layout, nullptr);
        toPixels.RenderFrame(2, pixels, layout);
        // Size and layout must match before the memcmp, which takes its length from the expected
        // buffer alone.
        ASSERT_EQ(pixels.Width(), 7);
        ASSERT_EQ(pixels.Height(), 5);
        ASSERT_TRUE(pixels.Layout() == layout);
        EXPECT_EQ(std::memcmp(pixels.Data(), expected.Data(), expected.RowBytes() * 5), 0)
            << quad.x0 << "," << quad.y0 << " fields " << static_cast<int>(fields);
      }
    }
  }
}

TEST(FieldRenderer, AFrameWhoseLoadFailedIsReported) {
  RecordingMap map;
  // The failure falls in the second field of frame 5, at 5 * 160 + 80 = 880, so a result taken
  // from the first field alone would miss it. Frames 4 and 6 show that it belongs to that frame
  // only.
  map.failAt = 5 * kTpf + kSecondHalf;
  FieldRenderer renderer(map, Settings(2, 2, {0, 0, 2, 2}, RenderFields::kEven), kTpf);
  EXPECT_FALSE(renderer.RenderFrame(4).Failed());
  FrameResult failed = renderer.RenderFrame(5);
  EXPECT_TRUE(failed.Failed());
  EXPECT_EQ(failed.text, "frame.png: gone");
  EXPECT_FALSE(renderer.RenderFrame(6).Failed());
}

TEST(FieldTime, FieldsOfAFrameAndTheEndsOfTheTimeLine) {
  EXPECT_EQ(FieldTime(0, 0, 160), 0);
  EXPECT_EQ(FieldTime(0, 1, 160), 80);
  EXPECT_EQ(FieldTime(2, 1, 161), 2 * 161 + 81);
  EXPECT_EQ(FieldTime(1, 1, 2), 3);
  // INT32_MAX / 160 is 13421772, whose time 2147483520 still fits in 32 bits. One frame more would
  // be 2147483680, past the maximum of 2147483647, and gives no value.
  EXPECT_EQ(FieldTime(INT32_MAX / 160, 0, 160), INT32_MAX / 160 * 160);
  EXPECT_FALSE(FieldTime(INT32_MAX / 160 + 1, 0, 160).has_value());
  // The low 32 bits of this frame number are all zero, so narrowing it before the range check
  // would turn it into frame 0.
  EXPECT_FALSE(FieldTime(int64_t{1} << 40, 0, 160).has_value());
  EXPECT_FALSE(FieldTime(-(int64_t{1} << 40), 1, 160).has_value());
}

}  // namespace
}  // namespace minihost
