// Rearranging a fetched frame in place into its two fields: the even rows (0, 2, 4, ...) become
// the top half of the bitmap, the odd rows the bottom half.
#include <new>
#include <utility>
#include <vector>

#include "host/bitarray.h"
#include "host/bitmap.h"
#include "texture/Kestrum.h"
#include "texture/busy_cursor.h"

namespace {

// Where row r of the frame goes. Row 2i goes to row i and row 2i + 1 to row half + i. The last
// row never moves: for an even height the rule leaves it in place anyway, and for an odd height
// 2m + 1 it has no partner in the other field; the even rows 0 .. 2m - 2 then fill rows
// 0 .. m - 1 and the odd rows 1 .. 2m - 1 fill rows m .. 2m - 1, which is exactly what the
// samplers read as the two fields.
int DestinationRow(int r, int height, int half) {
  if (r == height - 1) return r;
  return (r % 2) * half + r / 2;
}

}  // namespace

bool VideoFieldMap::SeparateFields() {
  // The rows that exist are those of the pixel storage; without one there is nothing to move.
  BitmapPixels* storage = bitmap != nullptr ? bitmap->Storage() : nullptr;
  if (storage == nullptr) return true;
  const int width = storage->Width();
  const int height = storage->Height();
  const int half = height / 2;

  // The permutation is walked one cycle at a time with two rows in hand: the row being moved
  // and the row it displaces. The buffers swap roles at each step instead of being copied.
  std::vector<BMM_Color_64> rowA;
  std::vector<BMM_Color_64> rowB;
  BitArray visited;
  try {
    rowA.resize(static_cast<size_t>(width));
    rowB.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    return false;
  }
  BusyCursor busy;
  try {
    visited.SetSize(height);
  } catch (const std::bad_alloc&) {
    return false;
  }

  BMM_Color_64* moving = rowA.data();
  BMM_Color_64* displaced = rowB.data();
  // Row 0 is its own destination whatever the height.
  for (int start = 1; start < height; ++start) {
    if (visited[start]) continue;
    if (DestinationRow(start, height, half) == start) {
      visited.Set(start);
      continue;
    }
    storage->ReadPixels(0, start, width, moving);
    for (int row = start;;) {
      visited.Set(row);
      const int destination = DestinationRow(row, height, half);
      // The rows form a permutation, so the walk comes back to its start before it meets any
      // other row it visited; that row's pixels are already in hand.
      const bool closesCycle = destination == start;
      if (!closesCycle) storage->ReadPixels(0, destination, width, displaced);
      bitmap->PutPixels(0, destination, width, moving);
      if (closesCycle) break;
      std::swap(moving, displaced);
      row = destination;
    }
  }
  return true;
}
