/*
 * Writes pixels to image files by one of two routes. Integer PNG files whose buffer already has
 * the sample asked for are encoded in memory and written atomically; everything else goes to the
 * separately loaded image library. The public writers all end in WriteAny, which makes that
 * choice, and ImageFileLayout answers the sample and channel count for a path. Failures return
 * false with a message in error, which must not be null.
 */
#include "minihost/render/image_writer.h"

#include <vector>

#include "minihost/imageio/image_library.h"
#include "minihost/process/atomic_output.h"
#include "minihost/process/letter_case.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/png_encoder.h"

namespace minihost {

namespace {

constexpr int kRgb = 3;
constexpr int kRgba = 4;

bool Fail(const std::string& path, const std::string& reason, std::string* error) {
  *error = "cannot write " + path + ": " + reason;
  return false;
}

const ImageLibrary* Library(const std::string& path, std::string* error) {
  std::string reason;
  const ImageLibrary* library = LoadImageLibrary(&reason);
  if (!library) Fail(path, reason, error);
  return library;
}

// The encoded file goes to the disk in one write through an AtomicOutput. Its buffer is kept
// from frame to frame of the thread, as the encoder's own.
bool WritePng(const std::string& path, const PngPixels& pixels, std::string* error) {
  thread_local EncodedPng file;
  std::string reason;
  if (!EncodePng(pixels, &file, &reason)) return Fail(path, reason, error);
  return WriteFileAtomically(path, file.data(), file.size(), error);
}

bool WriteAny(const std::string& path, int width, int height, int channels, OutputSample handed,
              OutputSample asked, const void* pixels, std::string* error) {
  // Equal samples need no conversion. Float samples, or a buffer whose sample differs from the one
  // asked for, go to the library even under a .png name.
  if (IsPngName(path) && handed == asked && handed != OutputSample::kFloat) {
    const int bits = handed == OutputSample::kEightBit ? 8 : 16;
    // Rows are tightly packed, and the cast comes first so that the product is computed in size_t.
    // A 1920-pixel RGBA row of 16 bits is 1920 * 4 * 2 = 15360 bytes.
    const size_t rowBytes = static_cast<size_t>(width) * channels * (bits / 8);
    return WritePng(path, {width, height, channels, bits, pixels, rowBytes}, error);
  }
  const ImageLibrary* library = Library(path, error);
  return library &&
         library->WritePixels(path, width, height, channels, handed, asked, pixels, error);
}

}  // namespace

bool IsPngName(const std::string& path) {
  return LowerExtension(path) == ".png";
}

bool ImageFileLayout(const std::string& path, OutputDepth depth, PixelLayout* layout,
                     std::string* error) {
  // PNG is answered without loading the library, and with four channels whatever the depth.
  if (IsPngName(path)) {
    *layout = {SampleOf(depth), kRgba};
    return true;
  }
  const ImageLibrary* library = Library(path, error);
  return library && library->FileLayout(path, SampleOf(depth), layout, error);
}

bool WriteImagePixels(const std::string& path, const OutputPixels& pixels, OutputDepth depth,
                      std::string* error) {
  return WriteAny(path, pixels.Width(), pixels.Height(), pixels.Layout().channels,
                  pixels.Layout().sample, SampleOf(depth), pixels.Data(), error);
}

bool WritePixels(const std::string& path, int width, int height, int channels,
                 OutputSample sample, const void* pixels, std::string* error) {
  // One sample serves as both handed and asked, so an integer PNG never needs the library.
  return WriteAny(path, width, height, channels, sample, sample, pixels, error);
}

bool WriteRgb8Image(const std::string& path, int width, int height, const uint8_t* rgb,
                    std::string* error) {
  return WritePixels(path, width, height, kRgb, OutputSample::kEightBit, rgb, error);
}

}  // namespace minihost
