// Owning handles for FFmpeg's library objects, each freed with its own function, and the one
// line of text for one of its error codes.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "minihost/process/letter_case.h"

namespace minihost::bmm {

struct CloseFormatInput {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct FreeCodecContext {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FreeFrame {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct FreePacket {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeScaler {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
// Memory from av_malloc, which aligns it as the libraries' vector code wants.
struct FreeAvMemory {
  void operator()(uint8_t* memory) const { av_free(memory); }
};

using FormatInput = std::unique_ptr<AVFormatContext, CloseFormatInput>;
using CodecContext = std::unique_ptr<AVCodecContext, FreeCodecContext>;
using FramePtr = std::unique_ptr<AVFrame, FreeFrame>;
using PacketPtr = std::unique_ptr<AVPacket, FreePacket>;
using ScalerPtr = std::unique_ptr<SwsContext, FreeScaler>;
using AvMemory = std::unique_ptr<uint8_t[], FreeAvMemory>;

// FFmpeg's text for error code, as the end of a line of ours: "no space left on device".
inline std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return LowerFirstLetter(text);
}

// Keeps FFmpeg's own log off standard error: its failures come back as codes, which our one
// line names. Called before any use of the libraries.
inline void QuietLibav() {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace minihost::bmm
