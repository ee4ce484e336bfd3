// Widening 8-bit pixels in place: s becomes 257 × s in every slot a channel fills, 0 in the
// others, for every channel count and frame length (the vector path takes four pixels at a
// time from the end; the rest go one by one).
#include "minihost/bmm/eight_bit_widening.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bmm_tests {
namespace {

using minihost::bmm::PixelStorage;
using minihost::bmm::WidenEightBit;

TEST(EightBitWidening, EverySlotIsTheByteTimes257) {
  for (int channels = 1; channels <= 4; ++channels) {
    for (int count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 17, 64, 333}) {
      PixelStorage storage(count, 1);
      std::vector<uint8_t> packed(static_cast<size_t>(count) * channels);
      for (size_t i = 0; i < packed.size(); ++i) {
        packed[i] = static_cast<uint8_t>((i * 97 + channels * 31 + count) & 0xFF);
      }
      // What a read leaves: the bytes at the start, the rest of the storage not yet written.
      std::memset(static_cast<void*>(storage.Data()), 0xA5, storage.PixelCount() * sizeof(BMM_Color_64));
      std::memcpy(storage.Data(), packed.data(), packed.size());
      WidenEightBit(channels, &storage);
      for (int i = 0; i < count; ++i) {
        const BMM_Color_64& p = storage.Data()[i];
        const uint16_t slots[4] = {p.r, p.g, p.b, p.a};
        for (int c = 0; c < 4; ++c) {
          const uint16_t expected =
              c < channels ? static_cast<uint16_t>(257 * packed[static_cast<size_t>(i) * channels + c])
                           : 0;
          ASSERT_EQ(slots[c], expected) << channels << " channels, " << count << " pixels, pixel "
                                        << i << " slot " << c;
        }
      }
    }
  }
}

// Each instruction path forced in turn gives what the first test asks, at lengths around the
// vector widths (four and eight pixels). A machine without AVX2 skips that path and says so.
TEST(EightBitWidening, EveryPathWidensAlike) {
  using minihost::ConversionPath;
  bool skipped = false;
  for (ConversionPath path : {ConversionPath::kBaseline, ConversionPath::kAvx2}) {
    if (!minihost::ConversionPathAvailable(path)) {
      skipped = true;
      continue;
    }
    for (int channels = 1; channels <= 4; ++channels) {
      for (int count : {1, 4, 5, 8, 9, 12, 15, 16, 17, 23, 24, 25, 1001}) {
        PixelStorage storage(count, 1);
        std::vector<uint8_t> packed(static_cast<size_t>(count) * channels);
        for (size_t i = 0; i < packed.size(); ++i) {
          packed[i] = static_cast<uint8_t>((i * 193 + channels * 17 + count * 5) & 0xFF);
        }
        std::vector<unsigned char> filler(storage.PixelCount() * sizeof(BMM_Color_64), 0xA5);
        std::memcpy(storage.Data(), filler.data(), filler.size());
        std::memcpy(storage.Data(), packed.data(), packed.size());
        WidenEightBit(channels, &storage, path);
        for (int i = 0; i < count; ++i) {
          const BMM_Color_64& p = storage.Data()[i];
          const uint16_t slots[4] = {p.r, p.g, p.b, p.a};
          for (int c = 0; c < 4; ++c) {
            const uint16_t expected =
                c < channels
                    ? static_cast<uint16_t>(257 * packed[static_cast<size_t>(i) * channels + c])
                    : 0;
            ASSERT_EQ(slots[c], expected) << (path == ConversionPath::kAvx2 ? "AVX2 " : "baseline ")
                                          << channels << " channels, " << count << " pixels, pixel "
                                          << i << " slot " << c;
          }
        }
      }
    }
  }
  if (skipped) GTEST_SKIP() << "this processor has no AVX2: only the baseline path was tested";
}

}  // namespace
}  // namespace bmm_tests
