/*
 * Pairs a status with one text naming the file and reason.
 */
#include "minihost/bmm/bmm_error.h"

namespace minihost::bmm {

BmmError FileError(BitmapStatus status, const std::string& file, const std::string& reason) {
  return {status, file + ": " + reason};
}

}  // namespace minihost::bmm
