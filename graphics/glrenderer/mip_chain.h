#pragma once
// Our own mip chain: the level count rule and the 2 x 2 box filter between levels.
#include <cstdint>

namespace glrenderer {

// 1 without mipmaps or below width 2; else one more level per halving while the height is
// above 1 and both sides are even, stopping after the level added at width 3 or less.
int MipLevelCount(int width, int height, bool mipmap);

// Each byte of the dstWidth x dstHeight level = the sum of its 2 x 2 source bytes >> 2.
void BoxFilterLevel(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int dstWidth, int dstHeight);

}  // namespace glrenderer
