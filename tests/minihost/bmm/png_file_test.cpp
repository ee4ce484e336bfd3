// The PNG reader against the image library's reader, which reads PNG through OpenImageIO:
// for every colour type and depth, with and without transparency and interlacing, both give
// the same header and the same 16-bit pixels. Damaged files are refused with the file named,
// and a file that changes between opening and reading is refused before its rows are read.
#include "minihost/bmm/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "minihost/bmm/png_direct_decoding.h"
#include "minihost/imageio/image_library.h"
#include "tests/support/temp_dir.h"

namespace bmm_tests {
namespace {

using minihost::bmm::BmmError;
using minihost::bmm::FrameReader;
using minihost::bmm::PixelStorage;
using minihost::bmm::PngFile;

struct PngCase {
  const char* name;
  int colourType;
  int bitDepth;
  bool transparency;
  bool interlaced;
  int filters = PNG_ALL_FILTERS;  // the row filters the writer may choose from
};

// A sample of every kind PNG stores.
const PngCase kCases[] = {
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
    {"grey2_trns", PNG_COLOR_TYPE_GRAY, 2, true, false},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, false, true},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
    {"grey8_trns", PNG_COLOR_TYPE_GRAY, 8, true, false},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, true},
    {"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
    {"grey_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
    {"rgb8_interlaced", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"rgb8_trns", PNG_COLOR_TYPE_RGB, 8, true, false},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
    {"rgb16_trns", PNG_COLOR_TYPE_RGB, 16, true, true},
    {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true},
    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
    {"palette8_trns", PNG_COLOR_TYPE_PALETTE, 8, true, true},
    // Each row filter alone, in the kinds decoded without libpng.
    {"rgb8_none", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_FILTER_NONE},
    {"rgb8_sub", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_FILTER_SUB},
    {"rgba8_up", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, PNG_FILTER_UP},
    {"rgb16_average", PNG_COLOR_TYPE_RGB, 16, false, false, PNG_FILTER_AVG},
    {"rgba16_paeth", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, PNG_FILTER_PAETH},
    {"rgb8_paeth", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_FILTER_PAETH},
};

int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette indices
  }
}

// The value of sample (x, y, c) of a kind, below 2^bits: a pattern that makes every channel
// differ and hits the transparent colour (value 1 in every channel) now and then.
// Every other pair of rows is a diagonal ramp, on which the Paeth filter's ties between the
// left and the upper neighbour decide the value.
unsigned Sample(int x, int y, int c, int bits) {
  const unsigned top = (1u << bits) - 1;
  if (y % 4 >= 2) return static_cast<unsigned>(3 * (x - y) + 7 * c + 1000) % (top + 1);
  if ((x + y) % 5 == 0) return 1;
  return (static_cast<unsigned>(x * 37 + y * 101 + c * 59) * 2654435761u >> 7) % (top + 1);
}

struct Written {
  std::jmp_buf jump;
};

void OnWriteError(png_structp png, png_const_charp) {
  std::longjmp(static_cast<Written*>(png_get_error_ptr(png))->jump, 1);
}

// Writes rows (packed as PNG stores them) with libpng; answers false when libpng stops.
bool WriteWithLibpng(std::FILE* out, const PngCase& kind, int width, int height,
                     png_bytepp rows, Written* written) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, written, OnWriteError, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(written->jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filters);
  // Data chunks of 1 KiB: the files of the tests hold several, which the reader joins.
  png_set_compression_buffer_size(png, 1024);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               kind.bitDepth, kind.colourType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  png_byte alphas[256];
  const int entries = 1 << kind.bitDepth;
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < entries; ++i) {
      palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i),
                    static_cast<png_byte>(i * 13 + 5)};
      alphas[i] = static_cast<png_byte>(i * 3);
    }
    png_set_PLTE(png, info, palette, entries);
  }
  if (kind.transparency) {
    png_color_16 colour{};
    colour.index = 1;
    colour.red = colour.green = colour.blue = colour.gray = 1;
    png_set_tRNS(png, info, kind.colourType == PNG_COLOR_TYPE_PALETTE ? alphas : nullptr,
                 kind.colourType == PNG_COLOR_TYPE_PALETTE ? entries : 1, &colour);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteKind(const std::string& file, const PngCase& kind, int width, int height) {
  const int channels = Channels(kind.colourType);
  const size_t rowBits = static_cast<size_t>(width) * channels * kind.bitDepth;
  const size_t rowBytes = (rowBits + 7) / 8;
  std::vector<png_byte> bytes(rowBytes * height, 0);
  for (int y = 0; y < height; ++y) {
    png_byte* row = &bytes[y * rowBytes];
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const unsigned value = Sample(x, y, c, kind.bitDepth);
        const size_t bit = (static_cast<size_t>(x) * channels + c) * kind.bitDepth;
        if (kind.bitDepth == 16) {
          row[bit / 8] = static_cast<png_byte>(value >> 8);
          row[bit / 8 + 1] = static_cast<png_byte>(value);
        } else {
          row[bit / 8] |= static_cast<png_byte>(value << (8 - kind.bitDepth - bit % 8));
        }
      }
    }
  }
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) rows[y] = &bytes[y * rowBytes];
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  Written written;
  const bool ok = WriteWithLibpng(out, kind, width, height, rows.data(), &written);
  return std::fclose(out) == 0 && ok;
}

const minihost::ImageLibrary& Library() {
  std::string error;
  const minihost::ImageLibrary* library = minihost::LoadImageLibrary(&error);
  if (!library) ADD_FAILURE() << error;
  return *library;
}

TEST(PngFile, ReadsEveryKindAsTheImageLibraryDoes) {
  testing_support::TempDir folder;
  constexpr int kWidth = 13;  // odd sizes: partial bytes of low depths, partial Adam7 passes
  constexpr int kHeight = 11;
  for (const PngCase& kind : kCases) {
    SCOPED_TRACE(kind.name);
    const std::string file = folder.File(std::string(kind.name) + ".png");
    ASSERT_TRUE(WriteKind(file, kind, kWidth, kHeight));
    std::unique_ptr<PngFile> ours;
    BmmError error = PngFile::Open(file, &ours);
    ASSERT_FALSE(error.Failed()) << error.text;
    std::unique_ptr<FrameReader> theirs;
    error = Library().OpenImage(file, &theirs);
    ASSERT_FALSE(error.Failed()) << error.text;
    const auto& a = ours->Header();
    const auto& b = theirs->Header();
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.hasAlpha, b.hasAlpha);
    EXPECT_EQ(a.bitsPerChannel, b.bitsPerChannel);
    EXPECT_EQ(a.frameCount, 1);
    // Read twice: a second read of the same reader gives the same pixels.
    for (int round = 0; round < 2; ++round) {
      PixelStorage mine(kWidth, kHeight), reference(kWidth, kHeight);
      error = ours->ReadFrame(0, &mine);
      ASSERT_FALSE(error.Failed()) << error.text;
      error = theirs->ReadFrame(0, &reference);
      ASSERT_FALSE(error.Failed()) << error.text;
      for (size_t i = 0; i < mine.PixelCount(); ++i) {
        const BMM_Color_64& p = mine.Data()[i];
        const BMM_Color_64& q = reference.Data()[i];
        ASSERT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a)
            << "pixel " << i << ": " << p.r << " " << p.g << " " << p.b << " " << p.a
            << " against " << q.r << " " << q.g << " " << q.b << " " << q.a;
      }
    }
  }
}

// A reader that says it writes every pixel (so that frames decoded ahead start without zeroes)
// writes every pixel of every kind, through libpng as directly, interlaced passes included: a
// storage full of another value before the read ends as one full of zeroes does. At another
// size the reader resizes and promises nothing.
TEST(PngFile, WritesEveryPixelOfEveryKindAtItsOwnSize) {
  testing_support::TempDir folder;
  constexpr int kWidth = 13;
  constexpr int kHeight = 11;
  constexpr BMM_Color_64 kNoPixel{0xA5A5, 0x5A5A, 0x1234, 0x4321};
  for (const PngCase& kind : kCases) {
    SCOPED_TRACE(kind.name);
    const std::string file = folder.File(std::string(kind.name) + ".png");
    ASSERT_TRUE(WriteKind(file, kind, kWidth, kHeight));
    std::unique_ptr<PngFile> ours;
    ASSERT_FALSE(PngFile::Open(file, &ours).Failed());
    EXPECT_TRUE(ours->WritesEveryPixel(kWidth, kHeight));
    EXPECT_FALSE(ours->WritesEveryPixel(kWidth + 1, kHeight));
    EXPECT_FALSE(ours->WritesEveryPixel(kWidth, kHeight - 1));
    PixelStorage zeroed(kWidth, kHeight), filled(kWidth, kHeight);
    std::fill(filled.Data(), filled.Data() + filled.PixelCount(), kNoPixel);
    ASSERT_FALSE(ours->ReadFrame(0, &zeroed).Failed());
    ASSERT_FALSE(ours->ReadFrame(0, &filled).Failed());
    EXPECT_EQ(0, std::memcmp(zeroed.Data(), filled.Data(),
                             zeroed.PixelCount() * sizeof(BMM_Color_64)));
  }
}

// The kinds decoded without libpng are decoded so, as libpng decodes them; the others are
// declined and left to libpng.
TEST(PngFile, CommonKindsAreDecodedDirectlyAsLibpngDecodesThem) {
  testing_support::TempDir folder;
  constexpr int kWidth = 37;
  constexpr int kHeight = 23;
  for (const PngCase& kind : kCases) {
    SCOPED_TRACE(kind.name);
    const std::string file = folder.File(std::string(kind.name) + ".png");
    ASSERT_TRUE(WriteKind(file, kind, kWidth, kHeight));
    minihost::bmm::PngHeader header;
    header.width = kWidth;
    header.height = kHeight;
    header.bitDepth = kind.bitDepth;
    header.colourType = kind.colourType;
    header.transparency = kind.transparency;
    const bool direct = (kind.colourType == PNG_COLOR_TYPE_RGB ||
                         kind.colourType == PNG_COLOR_TYPE_RGB_ALPHA) &&
                        kind.bitDepth >= 8 && !kind.transparency && !kind.interlaced;
    PixelStorage decoded(kWidth, kHeight);
    ASSERT_EQ(minihost::bmm::DecodePngDirectly(file, header, &decoded), direct);
    if (!direct) continue;
    std::unique_ptr<FrameReader> theirs;
    ASSERT_FALSE(Library().OpenImage(file, &theirs).Failed());
    PixelStorage reference(kWidth, kHeight);
    ASSERT_FALSE(theirs->ReadFrame(0, &reference).Failed());
    EXPECT_EQ(0, std::memcmp(decoded.Data(), reference.Data(),
                             decoded.PixelCount() * sizeof(BMM_Color_64)));
    // Another header than the file's is declined.
    header.width += 1;
    PixelStorage wider(kWidth + 1, kHeight);
    EXPECT_FALSE(minihost::bmm::DecodePngDirectly(file, header, &wider));
  }
}

// Each row filter alone in each kind decoded without libpng (pixels of 3, 4, 6 and 8 bytes, which
// the decoder undoes pixel by pixel in vector registers), at a width that is no multiple of the
// sixteen bytes its vector loops take.
TEST(PngFile, EveryFilterOfTheDirectKindsIsUndoneAsLibpngDoes) {
  testing_support::TempDir folder;
  constexpr int kWidth = 45;
  constexpr int kHeight = 9;
  const int kinds[][2] = {{PNG_COLOR_TYPE_RGB, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 8},
                          {PNG_COLOR_TYPE_RGB, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 16}};
  const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                         PNG_FILTER_PAETH};
  for (const auto& kindOf : kinds) {
    for (int filter : filters) {
      const PngCase kind{"filtered", kindOf[0], kindOf[1], false, false, filter};
      SCOPED_TRACE("colour type " + std::to_string(kind.colourType) + ", " +
                   std::to_string(kind.bitDepth) + " bits, filter mask " + std::to_string(filter));
      const std::string file = folder.File("filtered.png");
      ASSERT_TRUE(WriteKind(file, kind, kWidth, kHeight));
      minihost::bmm::PngHeader header;
      header.width = kWidth;
      header.height = kHeight;
      header.bitDepth = kind.bitDepth;
      header.colourType = kind.colourType;
      PixelStorage decoded(kWidth, kHeight);
      ASSERT_TRUE(minihost::bmm::DecodePngDirectly(file, header, &decoded));
      std::unique_ptr<FrameReader> theirs;
      ASSERT_FALSE(Library().OpenImage(file, &theirs).Failed());
      PixelStorage reference(kWidth, kHeight);
      ASSERT_FALSE(theirs->ReadFrame(0, &reference).Failed());
      EXPECT_EQ(0, std::memcmp(decoded.Data(), reference.Data(),
                               decoded.PixelCount() * sizeof(BMM_Color_64)));
    }
  }
}

TEST(PngFile, ResizesAsTheImageLibraryDoes) {
  testing_support::TempDir folder;
  const std::string file = folder.File("rgb.png");
  ASSERT_TRUE(WriteKind(file, kCases[8], 9, 7));
  std::unique_ptr<PngFile> ours;
  ASSERT_FALSE(PngFile::Open(file, &ours).Failed());
  std::unique_ptr<FrameReader> theirs;
  ASSERT_FALSE(Library().OpenImage(file, &theirs).Failed());
  PixelStorage mine(20, 5), reference(20, 5);
  ASSERT_FALSE(ours->ReadFrame(0, &mine).Failed());
  ASSERT_FALSE(theirs->ReadFrame(0, &reference).Failed());
  EXPECT_EQ(0, std::memcmp(mine.Data(), reference.Data(), mine.PixelCount() * sizeof(BMM_Color_64)));
}

std::vector<char> Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::string& file, const std::vector<char>& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The offset of the first byte of a chunk's data, or 0.
size_t ChunkData(const std::vector<char>& bytes, const char* type) {
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(&bytes[at]);
    const size_t length = (size_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    if (std::memcmp(&bytes[at + 4], type, 4) == 0) return at + 8;
    at += length + 12;
  }
  return 0;
}

TEST(PngFile, RefusesDamagedFilesNamingThem) {
  testing_support::TempDir folder;
  const std::string good = folder.File("good.png");
  ASSERT_TRUE(WriteKind(good, kCases[8], 32, 32));
  const std::vector<char> original = Bytes(good);
  struct Damage {
    const char* name;
    void (*apply)(std::vector<char>&);
    bool atOpen;  // refused when opened; else when its pixels are read
  };
  const Damage damages[] = {
      {"header_crc", [](std::vector<char>& b) { b[ChunkData(b, "IHDR") + 13] ^= 1; }, true},
      {"zero_width", [](std::vector<char>& b) { for (int i = 0; i < 4; ++i) b[ChunkData(b, "IHDR") + i] = 0; }, true},
      {"data_crc", [](std::vector<char>& b) { b[ChunkData(b, "IDAT") + 5] ^= 0x40; }, false},
      {"cut_short", [](std::vector<char>& b) { b.resize(b.size() - 30); }, true},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<char> bytes = original;
    damage.apply(bytes);
    const std::string file = folder.File(std::string(damage.name) + ".png");
    Put(file, bytes);
    std::unique_ptr<PngFile> reader;
    BmmError error = PngFile::Open(file, &reader);
    if (!damage.atOpen) {
      ASSERT_FALSE(error.Failed()) << error.text;
      PixelStorage storage(32, 32);
      error = reader->ReadFrame(0, &storage);
    }
    EXPECT_TRUE(error.Failed());
    EXPECT_NE(error.text.find(file), std::string::npos) << error.text;
  }
}

TEST(PngFile, RefusesAFileThatGrewSinceItWasOpened) {
  testing_support::TempDir folder;
  const std::string file = folder.File("frame.png");
  ASSERT_TRUE(WriteKind(file, kCases[8], 8, 8));
  std::unique_ptr<PngFile> reader;
  ASSERT_FALSE(PngFile::Open(file, &reader).Failed());
  // Rewritten in place, larger: rows read for the old size would overrun the storage.
  ASSERT_TRUE(WriteKind(file, kCases[11], 64, 64));
  PixelStorage storage(8, 8);
  BmmError error = reader->ReadFrame(0, &storage);
  EXPECT_TRUE(error.Failed());
  EXPECT_NE(error.text.find("changed"), std::string::npos) << error.text;
}

}  // namespace
}  // namespace bmm_tests
