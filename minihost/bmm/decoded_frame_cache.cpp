#include "minihost/bmm/decoded_frame_cache.h"

#include <algorithm>
#include <new>

namespace minihost::bmm {

DecodedFrameCache& FrameCache() {
  static DecodedFrameCache cache;
  return cache;
}

bool DecodedFrameCache::Fetch(const FrameKey& key, const FileStamp& stamp, PixelStorage* storage) {
  auto found = entries.find(key);
  if (found == entries.end()) return false;
  Order::iterator entry = found->second;
  if (!(entry->stamp == stamp) || entry->pixels.size() != storage->PixelCount()) {
    Drop(entry);
    return false;
  }
  std::copy(entry->pixels.begin(), entry->pixels.end(), storage->Data());
  order.splice(order.begin(), order, entry);
  return true;
}

void DecodedFrameCache::Store(const FrameKey& key, const FileStamp& stamp,
                              const PixelStorage& storage) {
  if (auto found = entries.find(key); found != entries.end()) Drop(found->second);
  size_t bytes = storage.PixelCount() * sizeof(BMM_Color_64);
  if (bytes > budget / 2) return;
  ShrinkTo(budget - bytes);
  try {
    order.push_front({key, stamp, {storage.Data(), storage.Data() + storage.PixelCount()}});
    entries.emplace(key, order.begin());
  } catch (const std::bad_alloc&) {
    // Keeping a copy is an optimisation: without memory for it the frame is simply not kept.
    if (!order.empty() && order.front().key.Tied() == key.Tied()) order.pop_front();
    return;
  }
  heldBytes += bytes;
}

size_t DecodedFrameCache::SetBudget(size_t bytes) {
  size_t previous = budget;
  budget = bytes;
  ShrinkTo(budget);
  return previous;
}

void DecodedFrameCache::Drop(Order::iterator entry) {
  heldBytes -= entry->pixels.size() * sizeof(BMM_Color_64);
  entries.erase(entry->key);
  order.erase(entry);
}

void DecodedFrameCache::ShrinkTo(size_t bytes) {
  while (heldBytes > bytes && !order.empty()) Drop(std::prev(order.end()));
}

}  // namespace minihost::bmm
