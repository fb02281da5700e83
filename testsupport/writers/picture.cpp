/*
 * Fills pictures with two repeatable patterns, xorshift noise and plain gradients with steps,
 * computed from the size and seed alone.
 */
#include "testsupport/writers/picture.h"

namespace testsupport::writers {

Picture RandomPicture(int width, int height, uint32_t seed)
{
  Picture p(width, height);
  // The added 1 keeps seed 0 off state 0, which xorshift can never leave.
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& b : p.rgba) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 8);
  }
  return p;
}

Picture GradientPicture(int width, int height)
{
  Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* q = p.At(x, y);
      // A width of 1 divides by 1, not 0.
      q[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      q[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
      q[2] = static_cast<uint8_t>(((x / 32 + y / 32) & 1) ? 200 : 40);
      q[3] = static_cast<uint8_t>(x < width / 4 ? 0 : 255 - (y & 63));
    }
  return p;
}

}  // namespace testsupport::writers
