#include "graphics/decodecg/qnt_format.h"

#include <cstring>

namespace qnt {

namespace {

// Channels as a constant, so that the channels' independent chains interleave.
template <int kChannels>
void UnpredictRowOf(uint8_t* row, const uint8_t* above, size_t count)
{
  const size_t n = count * kChannels;
  if (!above) {
    for (size_t i = kChannels; i < n; ++i) row[i] = static_cast<uint8_t>(row[i - kChannels] - row[i]);
    return;
  }
  for (size_t i = 0; i < kChannels && i < n; ++i) row[i] = static_cast<uint8_t>(above[i] - row[i]);
  for (size_t i = kChannels; i < n; ++i)
    row[i] = static_cast<uint8_t>(((unsigned{above[i]} + unsigned{row[i - kChannels]}) >> 1) - row[i]);
}

}  // namespace

void UnpredictRow(uint8_t* row, const uint8_t* above, size_t count, int channels)
{
  if (channels == 3)
    UnpredictRowOf<3>(row, above, count);
  else
    UnpredictRowOf<1>(row, above, count);
}

void UnpredictPlane(uint8_t* plane, int width, int height)
{
  const size_t w = static_cast<size_t>(width);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = plane + static_cast<size_t>(y) * w;
    UnpredictRowOf<1>(row, y > 0 ? row - w : nullptr, w);
  }
}

void PredictPlane(const uint8_t* source, size_t sourceStep, size_t sourcePitch, int width, int height,
                  uint8_t* stored)
{
  const size_t w2 = static_cast<size_t>(RoundUpEven(width));
  const int h2 = RoundUpEven(height);
  std::memset(stored, 0, w2 * static_cast<size_t>(h2));
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = source + static_cast<size_t>(y) * sourcePitch;
    const uint8_t* above = y > 0 ? s - sourcePitch : nullptr;
    uint8_t* d = stored + static_cast<size_t>(y) * w2;
    for (int x = 0; x < width; ++x) {
      const uint8_t v = s[x * sourceStep];
      uint8_t predictor;
      if (y == 0)
        predictor = x == 0 ? 0 : s[(x - 1) * sourceStep];
      else if (x == 0)
        predictor = above[0];
      else
        predictor = static_cast<uint8_t>((unsigned{above[x * sourceStep]} + unsigned{s[(x - 1) * sourceStep]}) >> 1);
      // The first value is stored as itself: predictor 0 minus value would negate it.
      d[x] = (y == 0 && x == 0) ? v : static_cast<uint8_t>(predictor - v);
    }
  }
}

void BlockPlane(const uint8_t* plane, int width2, int height2, uint8_t* stream)
{
  const size_t w = static_cast<size_t>(width2);
  for (int y = 0; y < height2; y += 2) {
    const uint8_t* top = plane + static_cast<size_t>(y) * w;
    const uint8_t* bottom = top + w;
    for (size_t x = 0; x < w; x += 2, stream += 4) {
      stream[0] = top[x];
      stream[1] = bottom[x];
      stream[2] = top[x + 1];
      stream[3] = bottom[x + 1];
    }
  }
}

}  // namespace qnt
