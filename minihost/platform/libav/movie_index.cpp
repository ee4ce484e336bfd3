/*
 * Reads a movie's packets through once, without decoding, and lists those of the chosen stream in
 * reading order with their times and key flags. If the timestamps are all known and distinct, it
 * also maps each to its packet and keeps them sorted. SeekStart needs only the packet list to
 * choose where reading towards a packet begins.
 */
#include "minihost/bmm/movie_index.h"

#include <algorithm>

#include "minihost/bmm/image_limits.h"

namespace minihost::bmm {
namespace {

// The timestamp the decoder gives the frame of this packet: its presentation time, else its
// decoding time.
int64_t PacketTime(const AVPacket& packet) {
  return packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
}

}  // namespace

// The list must not be empty, or size() - 1 wraps round; a position past the end counts as the
// last packet.
size_t MovieIndex::SeekStart(size_t position) const {
  size_t start = std::min(position, packets.size() - 1);
  while (start > 0 && !packets[start].key) --start;
  if (allKey || start == 0) return start;
  // Goes back one key packet more: with keys at 0, 10 and 20, position 25 gives start 20 and
  // returns 10.
  size_t before = start - 1;
  while (before > 0 && !packets[before].key) --before;
  return packets[before].key ? before : start;
}

BmmError IndexMovie(const std::string& file, MovieStream* movie, MovieIndex* index) {
  *index = MovieIndex{};
  PacketPtr packet(av_packet_alloc());
  if (!packet) return FileError(kBmmNoMemory, file, "out of memory");
  bool timesKnown = true;
  bool allKey = true;
  for (;;) {
    int code = av_read_frame(movie->format.get(), packet.get());
    if (code == AVERROR_EOF) break;
    // A read error ends the stream where it stands: the frames before it stay readable.
    if (code < 0) break;
    if (packet->stream_index == movie->streamIndex && (packet->flags & AV_PKT_FLAG_DISCARD) == 0) {
      if (static_cast<int64_t>(index->packets.size()) >= kMaxSequenceFrames) {
        return FileError(kBmmTooLarge, file, "the movie has more than " +
                                                 std::to_string(kMaxSequenceFrames) + " frames");
      }
      MoviePacket entry;
      entry.timestamp = PacketTime(*packet);
      entry.dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : entry.timestamp;
      entry.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
      if (entry.timestamp == AV_NOPTS_VALUE) timesKnown = false;
      allKey = allKey && entry.key;
      index->packets.push_back(entry);
    }
    av_packet_unref(packet.get());
  }
  index->allKey = allKey;
  if (index->packets.empty()) return FileError(kBmmBadFile, file, "the movie has no frames");
  if (timesKnown) {
    for (size_t i = 0; i < index->packets.size(); ++i) {
      if (!index->packetOf.emplace(index->packets[i].timestamp, i).second) {
        timesKnown = false;
        break;
      }
    }
  }
  index->usable = timesKnown;
  // Missing or repeated times are no error: the packets stay listed, but the partly filled map is
  // emptied and frameTimes stays empty.
  if (!timesKnown) {
    index->packetOf.clear();
    return BmmError::Ok();
  }
  index->frameTimes.reserve(index->packets.size());
  for (const MoviePacket& p : index->packets) index->frameTimes.push_back(p.timestamp);
  // Packets come in decoding order, so times read as 0, 3, 1, 2 become 0, 1, 2, 3.
  std::sort(index->frameTimes.begin(), index->frameTimes.end());
  return BmmError::Ok();
}

}  // namespace minihost::bmm
