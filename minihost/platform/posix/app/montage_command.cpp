// minihost montage: lays images out side by side in one image, for comparing renders. Each
// image may be shown whole or as one of its fields (the even or the odd lines, each line
// doubled), cropped and enlarged alike.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "minihost/app/arguments/choice_table.h"
#include "minihost/app/commands.h"
#include "minihost/app/exit_status.h"
#include "minihost/app/arguments/option_table.h"
#include "minihost/app/arguments/value_parsers.h"
#include "minihost/bmm/frame_reader.h"
#include "minihost/bmm/pixel_storage.h"
#include "minihost/imageio/image_library.h"
#include "minihost/process/atomic_output.h"
#include "minihost/render/image_writer.h"

namespace minihost::app {

namespace {

constexpr int kRgb = 3;
constexpr int kGap = 8;                    // pixels between the images
constexpr uint16_t kGapValue = 0x3000;     // a dark grey between the images
constexpr int64_t kMaxZoom = 16;
constexpr int64_t kMaxColumns = 64;
// Labels: DejaVu Sans from Debian's fonts-dejavu-core (tools/install-deps), light grey on the
// gap's grey, in a strip above each image of a row that has one.
constexpr const char* kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLabelSize = 16;           // pixels
constexpr int kLabelStrip = kLabelSize + 10;
constexpr int kLabelIndent = 4;
constexpr float kLabelGrey = 0.9f;

enum class Lines { kAll, kEven, kOdd };

const ChoiceTable<Lines>& LinesChoices() {
  static const ChoiceTable<Lines> table{
      {"all", Lines::kAll}, {"even", Lines::kEven}, {"odd", Lines::kOdd}};
  return table;
}

struct Tile {
  std::string file;
  Lines lines = Lines::kAll;
  std::string label;  // empty: none
};

struct MontageOptions {
  std::string out;
  std::vector<Tile> tiles;
  int columns = 0;  // 0: every image in one row
  int zoom = 1;
  std::optional<RenderQuad> crop;  // x0, y0, x1, y1
  Lines nextLines = Lines::kAll;   // what the images given next show
  std::string nextLabel;           // the label of the image given next
};

// Where the tiles go: a grid of columns, a gap between tiles, a label strip above each tile
// when any image has a label.
struct Layout {
  int tileWidth = 0;
  int tileHeight = 0;
  int labelHeight = 0;
  int columns = 0;
  int rows = 0;
  int64_t width = 0;
  int64_t height = 0;

  Layout(const RenderQuad& region, int zoom, int count, int maxColumns, bool labelled)
      : tileWidth((region.x1 - region.x0) * zoom),
        tileHeight((region.y1 - region.y0) * zoom),
        labelHeight(labelled ? kLabelStrip : 0),
        columns(maxColumns > 0 ? std::min(maxColumns, count) : count),
        rows((count + columns - 1) / columns),
        width(int64_t{columns} * tileWidth + int64_t{columns - 1} * kGap),
        height(int64_t{rows} * (labelHeight + tileHeight) + int64_t{rows - 1} * kGap) {}

  // The top left pixel of tile i's label strip; its image starts labelHeight below.
  int Left(int i) const { return (i % columns) * (tileWidth + kGap); }
  int Top(int i) const { return (i / columns) * (labelHeight + tileHeight + kGap); }
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> rgb;
  const uint16_t* At(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * width + x) * kRgb];
  }
};

void AddMontageOptions(OptionTable& table, MontageOptions& options) {
  table.Add("--out", TextValue("FILE", "an image file name"), options.out,
            "the image to write")
      .Required();
  table.Add("--columns", WholeNumberValue<int>("N", 1, kMaxColumns), options.columns,
            "images per row", "every image in one row");
  table.Add("--zoom", WholeNumberValue<int>("N", 1, kMaxZoom), options.zoom,
            "how many times each pixel is enlarged");
  table.Add("--crop", QuadValue(), options.crop,
            "the region of every image to show, from X0,Y0 up to X1,Y1",
            "the whole of the first image");
  table.Add("--lines", ChoiceValue(LinesChoices()), options.nextLines,
            "what the images after it show: whole, or one field with each line twice");
  table.Add("--label", TextValue("TEXT", "a text"), options.nextLabel,
            "a label drawn above the image given next");
  table.AcceptOperands("IMAGE...", "the images to lay out, left to right, top to bottom",
                       [&options](const std::string& file, std::string*) {
                         options.tiles.push_back({file, options.nextLines, options.nextLabel});
                         options.nextLabel.clear();
                         return true;
                       });
  table.AddCheck([&options](std::string* error) {
    if (!options.tiles.empty()) return true;
    *error = "give the images to lay out";
    return false;
  });
}

// Opens the image through the bitmap manager's own reader, with its guards for damaged files
// and its one-line reasons, and refuses a size this command does not lay out.
std::unique_ptr<bmm::FrameReader> OpenPicture(const std::string& file) {
  std::unique_ptr<bmm::FrameReader> reader;
  if (bmm::BmmError error = bmm::OpenFrameReader(file, &reader); error.Failed()) {
    ReportError(kMontageCommand, kExitUserError, error.text);
    return nullptr;
  }
  const bmm::ImageHeader& header = reader->Header();
  if (int64_t{header.width} * header.height > kMaxImagePixels) {
    ReportError(kMontageCommand, kExitUserError,
                file + ": an image size this command does not lay out");
    return nullptr;
  }
  return reader;
}

// The image's size from its header alone.
bool ReadPictureSize(const std::string& file, int* width, int* height) {
  std::unique_ptr<bmm::FrameReader> reader = OpenPicture(file);
  if (!reader) return false;
  *width = reader->Header().width;
  *height = reader->Header().height;
  return true;
}

// Reads the image's pixels; colours come as the file stores them, not premultiplied by alpha.
bool ReadPicture(const std::string& file, Picture& picture) {
  std::unique_ptr<bmm::FrameReader> reader = OpenPicture(file);
  if (!reader) return false;
  const bmm::ImageHeader& header = reader->Header();
  bmm::PixelStorage storage(header.width, header.height);
  if (bmm::BmmError error = reader->ReadFrame(0, &storage); error.Failed()) {
    ReportError(kMontageCommand, kExitUserError, error.text);
    return false;
  }
  picture.width = header.width;
  picture.height = header.height;
  picture.rgb.resize(storage.PixelCount() * kRgb);
  for (size_t p = 0; p < storage.PixelCount(); ++p) {
    const BMM_Color_64& pixel = storage.Data()[p];
    picture.rgb[p * kRgb] = pixel.r;
    picture.rgb[p * kRgb + 1] = pixel.g;
    picture.rgb[p * kRgb + 2] = pixel.b;
  }
  return true;
}

bool RegionFits(const RenderQuad& region, int width, int height, const std::string& file) {
  if (region.x0 < 0 || region.y0 < 0 || region.x1 > width || region.y1 > height) {
    ReportError(kMontageCommand, kExitUserError,
                file + ": the region to show lies outside the image");
    return false;
  }
  return true;
}

// The source line that output line y of a tile shows: a field shows each of its lines twice.
int SourceLine(int y, Lines lines, int height) {
  if (lines == Lines::kAll) return y;
  int line = y - (y % 2) + (lines == Lines::kOdd ? 1 : 0);
  return std::min(line, height - 1);
}

bool WriteMontage(const std::string& file, int width, int height,
                  const std::vector<uint16_t>& rgb) {
  std::string error;
  if (!MakeParentFolders(file, &error) ||
      !WritePixels(file, width, height, kRgb, OutputSample::kSixteenBit, rgb.data(), &error)) {
    ReportError(kMontageCommand, kExitUserError, error);
    return false;
  }
  return true;
}

// Copies the region of picture, enlarged zoom times, into tile i of the montage.
void CopyTile(const Picture& picture, Lines lines, const RenderQuad& region, int zoom,
              const Layout& layout, int i, std::vector<uint16_t>& rgb) {
  const int left = layout.Left(i);
  const int top = layout.Top(i) + layout.labelHeight;
  for (int y = 0; y < layout.tileHeight; ++y) {
    const int sourceY = SourceLine(region.y0 + y / zoom, lines, picture.height);
    for (int x = 0; x < layout.tileWidth; ++x) {
      const uint16_t* from = picture.At(region.x0 + x / zoom, sourceY);
      uint16_t* to = &rgb[(static_cast<size_t>(top + y) * layout.width + left + x) * kRgb];
      std::copy(from, from + kRgb, to);
    }
  }
}

// Draws each tile's label in its strip. The text is drawn into a strip of its own, the size
// of the tile, which cuts off what does not fit, and the strip is then copied into the montage.
bool DrawLabels(const std::vector<Tile>& tiles, const Layout& layout, std::vector<uint16_t>& rgb) {
  const size_t stripRow = static_cast<size_t>(layout.tileWidth) * kRgb;
  std::vector<uint16_t> pixels(stripRow * layout.labelHeight);
  std::string error;
  const ImageLibrary* library = LoadImageLibrary(&error);
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].label.empty()) continue;
    if (!library) {
      ReportError(kMontageCommand, kExitUserError,
                  "cannot draw the label '" + tiles[i].label + "': " + error);
      return false;
    }
    std::fill(pixels.begin(), pixels.end(), kGapValue);
    if (!library->DrawText(pixels.data(), layout.tileWidth, layout.labelHeight, kLabelIndent,
                           layout.labelHeight / 2, tiles[i].label, kLabelFont, kLabelSize,
                           kLabelGrey, &error)) {
      ReportError(kMontageCommand, kExitUserError,
                  "cannot draw the label '" + tiles[i].label + "' with the font " + kLabelFont +
                      ": " + error);
      return false;
    }
    const int left = layout.Left(static_cast<int>(i));
    const int top = layout.Top(static_cast<int>(i));
    for (int y = 0; y < layout.labelHeight; ++y) {
      std::copy_n(&pixels[y * stripRow], stripRow,
                  &rgb[(static_cast<size_t>(top + y) * layout.width + left) * kRgb]);
    }
  }
  return true;
}

int RunMontage(const Args& args) {
  MontageOptions options;
  OptionTable table;
  AddMontageOptions(table, options);
  if (std::optional<int> done = ReadCommandLine(kMontageCommand, table, args)) return *done;
  // The layout and its size come from the images' headers, before any image is decoded: a
  // montage too large is refused without reading a pixel, and then each image is read only
  // when its tile is copied, so that one image's pixels are held at a time.
  std::vector<std::pair<int, int>> sizes(options.tiles.size());
  for (size_t i = 0; i < options.tiles.size(); ++i) {
    if (!ReadPictureSize(options.tiles[i].file, &sizes[i].first, &sizes[i].second)) {
      return kExitUserError;
    }
  }
  // Every tile shows the same region: the crop, else the whole of the first image.
  RenderQuad region = options.crop.value_or(RenderQuad{0, 0, sizes[0].first, sizes[0].second});
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (!RegionFits(region, sizes[i].first, sizes[i].second, options.tiles[i].file)) {
      return kExitUserError;
    }
  }
  const int count = static_cast<int>(sizes.size());
  const bool labelled = std::any_of(options.tiles.begin(), options.tiles.end(),
                                    [](const Tile& tile) { return !tile.label.empty(); });
  const Layout layout(region, options.zoom, count, options.columns, labelled);
  const int64_t width = layout.width;
  const int64_t height = layout.height;
  if (width * height > kMaxImagePixels) {
    ReportError(kMontageCommand, kExitUserError,
                "the montage would exceed " + std::to_string(kMaxImagePixels) + " pixels");
    return kExitUserError;
  }
  std::vector<uint16_t> rgb(static_cast<size_t>(width * height) * kRgb, kGapValue);
  for (int i = 0; i < count; ++i) {
    const std::string& file = options.tiles[static_cast<size_t>(i)].file;
    Picture picture;
    // The file may have changed since its header was read: its region is checked again.
    if (!ReadPicture(file, picture) || !RegionFits(region, picture.width, picture.height, file)) {
      return kExitUserError;
    }
    CopyTile(picture, options.tiles[static_cast<size_t>(i)].lines, region, options.zoom, layout,
             i, rgb);
  }
  if (labelled && !DrawLabels(options.tiles, layout, rgb)) return kExitUserError;
  if (!WriteMontage(options.out, static_cast<int>(width), static_cast<int>(height), rgb)) {
    return kExitUserError;
  }
  std::printf("montage: %d images, %lldx%lld: %s\n", count, static_cast<long long>(width),
              static_cast<long long>(height), options.out.c_str());
  return kExitOk;
}

}  // namespace

const Command kMontageCommand = {
    "montage", "--out FILE [options] ([--lines all|even|odd] [--label TEXT] IMAGE...)...",
    "lay images out side by side, whole or one field each, to compare renders", RunMontage};

}  // namespace minihost::app
