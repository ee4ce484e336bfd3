// Rearranging a fetched frame in place into its two fields: the even rows (0, 2, 4, ...) become
// the top half of the bitmap, the odd rows the bottom half.
#include <new>
#include <utility>
#include <vector>

#include "host/bitarray.h"
#include "host/bitmap.h"
#include "texture/Kestrum.h"
#include "texture/busy_cursor.h"
#include "texture/field_bands.h"

namespace {

// Where row r of the frame goes: row 2i to row i, row 2i + 1 to row top + i, where top is the
// number of even rows, ceil(h / 2). For an even height both fields hold h / 2 rows; for an odd
// height 2m + 1 the even field holds its m + 1 rows (0, 2, ..., 2m) in rows 0 .. m and the odd
// field its m rows in rows m + 1 .. 2m, so each field's band holds every row of that field.
int DestinationRow(int r, int top) { return (r % 2) * top + r / 2; }

}  // namespace

bool VideoFieldMap::SeparateFields() {
  // The rows that exist are those of the pixel storage; without one there is nothing to move.
  BitmapPixels* storage = bitmap != nullptr ? bitmap->Storage() : nullptr;
  if (storage == nullptr) return true;
  const int width = storage->Width();
  const int height = storage->Height();
  const int top = EvenFieldRows(height);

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
    if (DestinationRow(start, top) == start) {
      visited.Set(start);
      continue;
    }
    storage->ReadPixels(0, start, width, moving);
    for (int row = start;;) {
      visited.Set(row);
      const int destination = DestinationRow(row, top);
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
