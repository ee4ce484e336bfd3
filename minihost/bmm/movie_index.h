// Where each frame of a movie's video stream lies, found by reading every packet of the stream
// once (demuxing only, no decoding). A frame is known by its timestamp (presentation time, or
// decoding time where the container gives no other): frame n is the packet with the n-th
// smallest timestamp. Where the timestamps cannot tell frames apart (a packet without one, two
// packets with the same), the index says so and the reader counts frames by decoding instead.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "minihost/bmm/bmm_error.h"
#include "minihost/bmm/movie_stream.h"

namespace minihost::bmm {

struct MoviePacket {
  int64_t timestamp = 0;  // what the decoded frame carries as its best-effort timestamp
  int64_t dts = 0;        // decoding time, what seeking goes by
  bool key = false;
};

struct MovieIndex {
  std::vector<MoviePacket> packets;   // in decoding order
  std::vector<int64_t> frameTimes;    // frame n's timestamp, ascending
  std::unordered_map<int64_t, size_t> packetOf;  // timestamp -> position in packets
  bool usable = false;                // timestamps tell every frame apart
  bool allKey = false;                // every packet decodes alone (intra-only codecs)

  int64_t FrameCount() const { return static_cast<int64_t>(frameTimes.size()); }
  // The packet the decoder must start at for the frame at packet position: the key packet
  // before it, one further back where frames may refer across key frames (open groups of
  // pictures). Answers 0 when there is none.
  size_t SeekStart(size_t position) const;
};

// Reads every packet of movie's stream from where the demuxer stands, which it leaves at the
// end. Refuses a stream of more than kMaxSequenceFrames packets.
BmmError IndexMovie(const std::string& file, MovieStream* movie, MovieIndex* index);

}  // namespace minihost::bmm
