/*
 * Keeps decoded frames in a list ordered by last use, with a map from key to list node, both under
 * one mutex. A store takes the lock twice, in MakeRoom and then in Insert, and builds the list
 * node unlocked in between, so Insert checks again what may have changed. Fetch copies pixels out
 * and keeps the entry, while Take moves them out and drops it. Find, Drop and ShrinkTo take no
 * lock themselves and rely on their callers holding it.
 */
#include "minihost/bmm/decoded_frame_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "minihost/process/task_pool.h"

namespace minihost::bmm {

namespace {

// Pixels per piece of a shared copy: 2 MiB, enough that a piece costs more than handing it out.
constexpr int64_t kPixelsPerCopyPiece = int64_t{1} << 18;

}  // namespace

DecodedFrameCache& FrameCache() {
  static DecodedFrameCache cache;
  return cache;
}

bool DecodedFrameCache::Fetch(const FrameKey& key, const FileStamp& stamp, PixelStorage* storage,
                              TaskPool* copyPool) {
  std::lock_guard<std::mutex> hold(lock);
  Order::iterator entry = Find(key, stamp, storage->PixelCount());
  if (entry == order.end()) return false;
  entry->awaitingShow = false;
  // A frame is megabytes: copied by several threads, it comes at the memory's pace rather than
  // one core's.
  const BMM_Color_64* from = entry->pixels.data();
  BMM_Color_64* to = storage->Data();
  // The lock stays held through the copy, since another thread could otherwise drop the entry
  // while its pixels are being read.
  ParallelFor(copyPool, static_cast<int64_t>(entry->pixels.size()), kPixelsPerCopyPiece,
              [from, to](int64_t begin, int64_t end) {
                std::memcpy(to + begin, from + begin,
                            static_cast<size_t>(end - begin) * sizeof(BMM_Color_64));
              });
  // Splicing relinks the node without moving it, so the iterator kept in the map stays valid.
  order.splice(order.begin(), order, entry);
  return true;
}

bool DecodedFrameCache::Take(const FrameKey& key, const FileStamp& stamp,
                             PixelStorage* storage) {
  FramePixels replaced;  // freed once the lock is let go
  std::lock_guard<std::mutex> hold(lock);
  Order::iterator entry = Find(key, stamp, storage->PixelCount());
  if (entry == order.end()) return false;
  replaced = storage->ExchangePixels(std::move(entry->pixels));
  Drop(entry);
  return true;
}

DecodedFrameCache::Order::iterator DecodedFrameCache::Find(const FrameKey& key,
                                                           const FileStamp& stamp,
                                                           size_t pixels) {
  auto found = entries.find(key);
  if (found == entries.end()) return order.end();
  Order::iterator entry = found->second;
  // A different pixel count is treated like a stale stamp, so what Fetch copies has exactly the
  // size of the caller's storage.
  if (!(entry->stamp == stamp) || entry->pixels.size() != pixels) {
    Drop(entry);
    return order.end();
  }
  return entry;
}

bool DecodedFrameCache::MakeRoom(const FrameKey& key, size_t bytes) {
  std::lock_guard<std::mutex> hold(lock);
  if (auto found = entries.find(key); found != entries.end()) Drop(found->second);
  // An older copy under this key is gone by now, even if the new frame is refused. With a budget
  // of 256 MiB, 130 MiB is refused, while 100 MiB shrinks the rest to 156 MiB.
  if (bytes > budget / 2) return false;
  ShrinkTo(budget - bytes);
  return true;
}

void DecodedFrameCache::Insert(Order entry, size_t bytes) {
  std::lock_guard<std::mutex> hold(lock);
  const FrameKey& key = entry.front().key;
  // Another thread may have stored the same frame meanwhile: the newer copy replaces it.
  if (auto found = entries.find(key); found != entries.end()) Drop(found->second);
  // The budget may have been lowered since MakeRoom let go of the lock, so the unsigned
  // subtraction is guarded against wrapping.
  ShrinkTo(budget > bytes ? budget - bytes : 0);
  try {
    // This can throw, so it comes before the splice: on failure the node is freed with the local
    // list, and order and heldBytes are untouched.
    entries.emplace(key, entry.begin());
  } catch (const std::bad_alloc&) {
    return;
  }
  order.splice(order.begin(), entry);
  heldBytes += bytes;
}

void DecodedFrameCache::Store(const FrameKey& key, const FileStamp& stamp,
                              const PixelStorage& storage) {
  const size_t bytes = FrameBytes(storage.PixelCount());
  if (!MakeRoom(key, bytes)) return;
  // The copy is made outside the lock, so that other threads fetch meanwhile.
  Order entry;
  try {
    entry.push_front(
        {key, stamp, {storage.Data(), storage.Data() + storage.PixelCount()}, bytes, false});
  } catch (const std::bad_alloc&) {
    return;  // keeping a copy is an optimisation: without memory for it the frame is not kept
  }
  Insert(std::move(entry), bytes);
}

void DecodedFrameCache::Store(const FrameKey& key, const FileStamp& stamp,
                              FramePixels pixels, bool decodedAhead) {
  const size_t bytes = FrameBytes(pixels.size());
  if (!MakeRoom(key, bytes)) return;
  Order entry;
  try {
    entry.push_front({key, stamp, std::move(pixels), bytes, decodedAhead});
  } catch (const std::bad_alloc&) {
    return;
  }
  Insert(std::move(entry), bytes);
}

bool DecodedFrameCache::Holds(const FrameKey& key, const FileStamp& stamp) {
  std::lock_guard<std::mutex> hold(lock);
  auto found = entries.find(key);
  return found != entries.end() && found->second->stamp == stamp;
}

void DecodedFrameCache::MarkRecent(const FrameKey& key, const FileStamp& stamp) {
  std::lock_guard<std::mutex> hold(lock);
  auto found = entries.find(key);
  if (found != entries.end() && found->second->stamp == stamp) {
    // awaitingShow is left alone, so a frame decoded ahead stays protected until it is fetched or
    // taken.
    order.splice(order.begin(), order, found->second);
  }
}

size_t DecodedFrameCache::Budget() {
  std::lock_guard<std::mutex> hold(lock);
  return budget;
}

size_t DecodedFrameCache::HeldBytes() {
  std::lock_guard<std::mutex> hold(lock);
  return heldBytes;
}

size_t DecodedFrameCache::HeldFrames() {
  std::lock_guard<std::mutex> hold(lock);
  return entries.size();
}

size_t DecodedFrameCache::SetBudget(size_t bytes) {
  std::lock_guard<std::mutex> hold(lock);
  size_t previous = budget;
  budget = bytes;
  ShrinkTo(budget);
  return previous;
}

DecodedFrameCache::Order::iterator DecodedFrameCache::Drop(Order::iterator entry) {
  heldBytes -= entry->bytes;
  // The key lives in the list node, so the map entry must go before the node.
  entries.erase(entry->key);
  return order.erase(entry);
}

void DecodedFrameCache::ShrinkTo(size_t bytes) {
  // Drop answers the entry after, so the next decrement lands on the one before. With A shown, B
  // waiting and C shown, newest first at 10 bytes each, a limit of 15 drops C, passes over B and
  // drops A.
  for (auto entry = order.end(); heldBytes > bytes && entry != order.begin();) {
    --entry;
    if (!entry->awaitingShow) entry = Drop(entry);
  }
  while (heldBytes > bytes && !order.empty()) Drop(std::prev(order.end()));
}

}  // namespace minihost::bmm
