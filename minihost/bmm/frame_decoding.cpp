#include "minihost/bmm/frame_decoding.h"

#include <mutex>

namespace minihost::bmm {
namespace {

// Read at each frame read of a sequence, on whichever thread reads it; written when a loan
// begins and ends.
std::mutex lentLock;
FrameDecoding lent;

}  // namespace

FrameDecoding LentFrameDecoding() {
  std::lock_guard<std::mutex> hold(lentLock);
  return lent;
}

FrameDecodingLoan::FrameDecodingLoan(FrameDecoding decoding) {
  std::lock_guard<std::mutex> hold(lentLock);
  lent = decoding;
}

FrameDecodingLoan::~FrameDecodingLoan() {
  std::lock_guard<std::mutex> hold(lentLock);
  lent = {};
}

}  // namespace minihost::bmm
