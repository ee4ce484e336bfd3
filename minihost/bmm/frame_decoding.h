// What a render lends the frame sequences while it runs: the decoders that work ahead and the
// threads that copy a frame fetched from the decoded-frame cache. The render owns both
// (render_resources.h); the sequences, which the plug-in holds and moves from frame to frame,
// find them here at each read, as nothing the plug-in calls can carry them. Nothing is lent
// outside a render: sequences then decode only what they show, and copy on the reading thread.
#pragma once

namespace minihost {
class TaskPool;
}

namespace minihost::bmm {

class DecodeAhead;

struct FrameDecoding {
  DecodeAhead* ahead = nullptr;   // none: nothing is decoded ahead
  TaskPool* copyPool = nullptr;   // none: the reading thread copies alone
};

// What is lent now; empty when nothing is.
FrameDecoding LentFrameDecoding();

// Lends decoding for its life, which must lie within the lent objects' lives. One loan at a
// time: a render lends once, from the thread that then reads the frames.
class FrameDecodingLoan {
 public:
  explicit FrameDecodingLoan(FrameDecoding decoding);
  ~FrameDecodingLoan();
  FrameDecodingLoan(const FrameDecodingLoan&) = delete;
  FrameDecodingLoan& operator=(const FrameDecodingLoan&) = delete;
};

}  // namespace minihost::bmm
