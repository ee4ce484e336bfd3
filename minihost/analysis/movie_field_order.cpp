#include "minihost/analysis/movie_field_order.h"

#include <memory>
#include <string>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace minihost::analysis {
namespace {

struct CloseInput {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using InputPtr = std::unique_ptr<AVFormatContext, CloseInput>;

// FFmpeg opens single images through its image demuxers ("image2", "png_pipe", ...): those are
// not movies and declare nothing.
bool IsImageDemuxer(const AVInputFormat* format) {
  if (format == nullptr || format->name == nullptr) return true;
  const std::string name = format->name;
  const std::string pipe = "_pipe";
  return name == "image2" ||
         (name.size() > pipe.size() && name.compare(name.size() - pipe.size(), pipe.size(), pipe) == 0);
}

// FFmpeg names the field stored first and the field displayed first; the one displayed first
// is the one recorded first, which is what the order means here.
DeclaredFieldOrder FromFfmpeg(AVFieldOrder order) {
  switch (order) {
    case AV_FIELD_PROGRESSIVE: return DeclaredFieldOrder::kProgressive;
    case AV_FIELD_TT:
    case AV_FIELD_BT: return DeclaredFieldOrder::kEven;
    case AV_FIELD_BB:
    case AV_FIELD_TB: return DeclaredFieldOrder::kOdd;
    default: return DeclaredFieldOrder::kUnknown;
  }
}

}  // namespace

DeclaredFieldOrder MovieDeclaredFieldOrder(const std::filesystem::path& file) {
  std::error_code failure;
  const std::filesystem::path absolute = std::filesystem::absolute(file, failure);
  if (failure) return DeclaredFieldOrder::kUnknown;
  // "file:" and the protocol list keep FFmpeg from reading the name as a URL (http:, concat:,
  // pipe:) or from following a playlist to anything but local files.
  const std::string url = "file:" + absolute.string();
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* opened = nullptr;
  const int status = avformat_open_input(&opened, url.c_str(), nullptr, &options);
  av_dict_free(&options);  // what the open did not use; nothing between can throw
  if (status < 0) return DeclaredFieldOrder::kUnknown;
  InputPtr input(opened);
  if (IsImageDemuxer(input->iformat)) return DeclaredFieldOrder::kUnknown;
  if (avformat_find_stream_info(input.get(), nullptr) < 0) return DeclaredFieldOrder::kUnknown;
  const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) return DeclaredFieldOrder::kUnknown;
  const AVCodecParameters* parameters = input->streams[stream]->codecpar;
  return parameters == nullptr ? DeclaredFieldOrder::kUnknown
                               : FromFfmpeg(parameters->field_order);
}

}  // namespace minihost::analysis
