#pragma once
// The box blur down a rectangle, row after row: one running sum per column and channel, so
// that every row is read and written in memory order. The sum of a pixel is that of the
// 2r + 1 pixels from r above it to r below it (the first and last rows repeated past the
// ends), its colour that sum divided by 2r + 1 rounded down; alpha is left as it is.
#include <cstddef>
#include <cstdint>

namespace graph {

// The largest box whose sums fit the 16 bits the rows are summed in.
inline constexpr int kMaxBoxDownTaps = 257;

// `width` x `height` pixels, `pitch` bytes between rows. 2 x radius + 1 <= kMaxBoxDownTaps
// and radius <= (height - 1) / 2. The source and destination rectangles must not overlap.
void BoxBlurDown(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int width, int height,
                 int radius);

// out[i] = sums[i] / divisor rounded down, for a divisor from 1 to 65,535 and any 16-bit sums
// whose quotients are bytes: a high multiply, a subtraction and shifts on many lanes at once.
void DivideRow(uint8_t* out, const uint16_t* sums, size_t count, int divisor);

}  // namespace graph
