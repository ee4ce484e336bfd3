#include "minihost/render/render_farm.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "minihost/bmm/frame_reader.h"

namespace minihost {

namespace {

bool IsRegularFile(const std::string& file) {
  std::error_code failure;
  return std::filesystem::is_regular_file(file, failure);
}

// Empty when file is a whole, readable image (its pixels read, not only its header); otherwise
// why it is not, naming the file once: "missing: FILE", "unreadable: FILE: REASON".
std::string WhyIncomplete(const std::string& file) {
  if (!IsRegularFile(file)) return "missing: " + file;
  std::unique_ptr<bmm::FrameReader> reader;
  bmm::BmmError error = bmm::OpenFrameReader(file, &reader);
  if (!error.Failed()) {
    const bmm::ImageHeader& header = reader->Header();
    bmm::PixelStorage pixels(header.width, header.height);
    error = reader->ReadFrame(0, &pixels);
  }
  if (!error.Failed()) return {};
  return "unreadable: " + error.text;
}

}  // namespace

bool FrameFileComplete(const std::string& file) {
  // The check --check-complete makes: a file whose header reads but whose pixels do not (a
  // TIFF, EXR, JPEG or DPX cut short) is rendered again.
  return WhyIncomplete(file).empty();
}

void ListFrameFiles(const FramePattern& pattern, const FrameRange& range) {
  for (int64_t n = range.first; n <= range.last; ++n) std::printf("%s\n", pattern.Name(n).c_str());
}

bool CheckFramesComplete(const FramePattern& pattern, const FrameRange& range) {
  int64_t bad = 0;
  for (int64_t n = range.first; n <= range.last; ++n) {
    const std::string file = pattern.Name(n);
    const std::string why = WhyIncomplete(file);
    if (why.empty()) continue;
    ++bad;
    std::printf("frame %lld %s\n", static_cast<long long>(n), why.c_str());
  }
  const long long first = range.first, last = range.last, count = range.Count();
  if (bad == 0) {
    std::printf("every frame of %lld-%lld is complete (%lld files)\n", first, last, count);
    return true;
  }
  std::printf("%lld of %lld frames of %lld-%lld missing or unreadable\n",
              static_cast<long long>(bad), count, first, last);
  return false;
}

}  // namespace minihost
