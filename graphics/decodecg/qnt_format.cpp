/*
 * Converts QNT planes between pixel values and the differences stored in the file. A value is
 * predicted from its neighbours above and to the left, and predictor minus value is kept modulo
 * 256, so the same subtraction both writes and undoes it. PredictPlane and then BlockPlane prepare
 * a colour plane for writing. The two Unpredict functions work in place, left to right and top to
 * bottom, because later values need the earlier ones already restored.
 */
#include "graphics/decodecg/qnt_format.h"

#include <cstring>

namespace decodecg::qnt {

void UnpredictRowPair(uint8_t* top, uint8_t* bottom, const uint8_t* above, size_t count)
{
  if (count == 0) return;
  const auto mean = [](unsigned a, unsigned b) { return static_cast<uint8_t>((a + b) >> 1); };
  for (size_t c = 0; c < 3; ++c) {
    top[c] = above ? static_cast<uint8_t>(above[c] - top[c]) : top[c];
    bottom[c] = static_cast<uint8_t>(top[c] - bottom[c]);
  }
  const size_t n = count * 3;
  if (!above) {
    for (size_t i = 3; i < n; ++i) {
      // In row 0 only the left neighbour counts. Stored 10, 254 gives 10 - 254 = -244, which wraps
      // to 12.
      top[i] = static_cast<uint8_t>(top[i - 3] - top[i]);
      bottom[i] = static_cast<uint8_t>(mean(top[i], bottom[i - 3]) - bottom[i]);
    }
    return;
  }
  for (size_t i = 3; i < n; ++i) {
    top[i] = static_cast<uint8_t>(mean(above[i], top[i - 3]) - top[i]);
    // top[i] has just been restored and is the upper neighbour here, so this line must follow the
    // one before it.
    bottom[i] = static_cast<uint8_t>(mean(top[i], bottom[i - 3]) - bottom[i]);
  }
}

void UnpredictPlane(uint8_t* plane, int width, int height)
{
  const size_t w = static_cast<size_t>(width);
  uint8_t* row = plane;
  for (size_t x = 1; x < w; ++x) row[x] = static_cast<uint8_t>(row[x - 1] - row[x]);
  for (int y = 1; y < height; ++y) {
    const uint8_t* above = row;
    row += w;
    row[0] = static_cast<uint8_t>(above[0] - row[0]);
    for (size_t x = 1; x < w; ++x)
      row[x] = static_cast<uint8_t>(((unsigned{above[x]} + unsigned{row[x - 1]}) >> 1) - row[x]);
  }
}

void PredictPlane(const uint8_t* source, size_t sourceStep, size_t sourcePitch, int width, int height, uint8_t* stored)
{
  const size_t w2 = static_cast<size_t>(RoundUpEven(width));
  const int h2 = RoundUpEven(height);
  // An odd side gets a padding column or row, 5 becoming 6; the loops below write only real
  // pixels, so the padding's zeros come from here.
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
    // Both sides must be even, since each step reads a whole 2 x 2 block.
    for (size_t x = 0; x < w; x += 2, stream += 4) {
      stream[0] = top[x];
      stream[1] = bottom[x];
      stream[2] = top[x + 1];
      stream[3] = bottom[x + 1];
    }
  }
}

}  // namespace decodecg::qnt
