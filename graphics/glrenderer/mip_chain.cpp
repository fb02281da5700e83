/*
 * Sets how many levels a picture gets and halves one level into the next, a pair of source rows at
 * a time.
 */
#include "graphics/glrenderer/mip_chain.h"

#include <cstddef>

#include "graphics/glrenderer/box_filter_kernels.h"

namespace glrenderer {

int MipLevelCount(int width, int height, bool mipmap)
{
  if (!mipmap || width < 2) return 1;
  int levels = 1;
  // 12 x 8 goes to 6 x 4, then 3 x 2, and stops at the odd width: 3 levels.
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
  const BoxFilterRowFn row = ChosenBoxFilterRow();
  for (int y = 0; y < dstHeight; ++y) {
    const uint8_t* top = src + static_cast<ptrdiff_t>(2 * y) * srcPitch;
    row(top, top + srcPitch, dst + static_cast<ptrdiff_t>(y) * dstPitch, dstWidth);
  }
}

}  // namespace glrenderer
