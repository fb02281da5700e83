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

void BoxFilterLevel(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int dstWidth,
                    int dstHeight)
{
  for (int y = 0; y < dstHeight; ++y) {
    const uint8_t* top = src + static_cast<ptrdiff_t>(2 * y) * srcPitch;
    const uint8_t* bottom = top + srcPitch;
    uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstPitch;
    for (int i = 0; i < dstWidth * 4; ++i) {
      int x = (i / 4) * 8 + i % 4;  // byte of the left source pixel, same channel
      out[i] = static_cast<uint8_t>((top[x] + top[x + 4] + bottom[x] + bottom[x + 4]) >> 2);
    }
  }
}

}  // namespace graphengined3d11
