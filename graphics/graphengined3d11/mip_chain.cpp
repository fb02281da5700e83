#include "graphics/graphengined3d11/mip_chain.h"

#include <cstddef>

namespace graphengined3d11 {

int MipLevelCount(int width, int height, bool mipmap)
{
  if (!mipmap || width < 2) return 1;
  int levels = 1;
  while (height > 1 && width % 2 == 0 && height % 2 == 0) {
    ++levels;
    if (width <= 3) break;
    width /= 2;
    height /= 2;
  }
  return levels;
}

void BoxFilterLevel(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int dstWidth, int dstHeight)
{
  for (int y = 0; y < dstHeight; ++y) {
    const uint8_t* __restrict top = src + static_cast<ptrdiff_t>(2 * y) * srcPitch;
    const uint8_t* __restrict bottom = top + srcPitch;
    uint8_t* __restrict out = dst + static_cast<ptrdiff_t>(y) * dstPitch;
    for (int x = 0; x < dstWidth; ++x) {
      const uint8_t* a = top + 8 * x;
      const uint8_t* b = bottom + 8 * x;
      uint8_t* o = out + 4 * x;
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((a[c] + a[c + 4] + b[c] + b[c + 4]) >> 2);
    }
  }
}

}  // namespace graphengined3d11
