#include "minihost/bmm/load_failure_capture.h"

namespace minihost::bmm {
namespace {

// The innermost capture of this thread: a render's loads run on its thread, while other
// threads (another render, a study) load their own.
thread_local LoadFailureCapture* innermost = nullptr;

}  // namespace

LoadFailureCapture::LoadFailureCapture() : outer(innermost) { innermost = this; }

LoadFailureCapture::~LoadFailureCapture() { innermost = outer; }

void LoadFailureCapture::Note(const BmmError& error) {
  for (LoadFailureCapture* capture = innermost; capture != nullptr; capture = capture->outer) {
    capture->failed = true;
    capture->latest = error.text;
  }
}

}  // namespace minihost::bmm
