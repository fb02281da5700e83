#include "graphics/graph/box_blur_down.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace graph {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// The colour bytes of `quotients` over `dst`, its alpha bytes kept.
void StoreColour(uint8_t* dst, const uint8_t* quotients, int width)
{
  for (int x = 0; x < width; ++x) {
    uint32_t d, q;
    std::memcpy(&d, dst + 4 * x, 4);
    std::memcpy(&q, quotients + 4 * x, 4);
    const uint32_t alpha = 0xFFu << 24;  // the fourth byte in memory
    d = (d & alpha) | (q & ~alpha);
    std::memcpy(dst + 4 * x, &d, 4);
  }
}

}  // namespace

// Granlund and Montgomery's exact division of every 16-bit number by a divisor that is not
// a power of two; for 1 the sums are the quotients.
void DivideRow(uint8_t* out, const uint16_t* sums, size_t count, int divisor)
{
  if (divisor == 1) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(sums[i]);
    return;
  }
  int bits = 0;
  while ((1 << bits) < divisor) ++bits;  // ceil(log2(divisor))
  // Below 2^16: (2^bits - divisor) < divisor.
  const uint16_t m =
      static_cast<uint16_t>((uint64_t{1} << 16) * uint64_t((1 << bits) - divisor) / uint64_t(divisor) + 1);
  const int shift = bits - 1;
  // Every step in 16-bit arithmetic: the loop relies on it to run on 16-bit lanes, eight sums
  // to 128 bits, twice the lanes of 32-bit steps (the BlurY row of bench/pixel_ops.cpp).
  for (size_t i = 0; i < count; ++i) {
    const uint16_t k = sums[i];
    const uint16_t t = static_cast<uint16_t>((uint32_t{k} * m) >> 16);
    const uint16_t half = static_cast<uint16_t>(static_cast<uint16_t>(k - t) >> 1);
    out[i] = static_cast<uint8_t>(static_cast<uint16_t>(t + half) >> shift);
  }
}

void BoxBlurDown(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int width, int height,
                 int radius)
{
  if (width <= 0 || height <= 0) return;
  const size_t count = static_cast<size_t>(width) * 4;
  const auto row = [&](int y) { return src + std::clamp(y, 0, height - 1) * srcPitch; };
  // Sums wrap in 16 bits on the way, but every finished one is at most 255 x the taps.
  std::vector<uint16_t> sums(count);
  std::vector<uint8_t> quotients(count);
  const uint8_t* first = row(0);
  for (size_t i = 0; i < count; ++i) sums[i] = static_cast<uint16_t>((radius + 1) * first[i]);
  for (int k = 1; k <= radius; ++k) {
    const uint8_t* r = row(k);
    for (size_t i = 0; i < count; ++i) sums[i] = static_cast<uint16_t>(sums[i] + r[i]);
  }
  for (int y = 0; y < height; ++y) {
    if (y > 0) {
      const uint8_t *enter = row(y + radius), *leave = row(y - radius - 1);
      for (size_t i = 0; i < count; ++i) sums[i] = static_cast<uint16_t>(sums[i] + enter[i] - leave[i]);
    }
    DivideRow(quotients.data(), sums.data(), count, 2 * radius + 1);
    StoreColour(dst + y * dstPitch, quotients.data(), width);
  }
}

}  // namespace graph
