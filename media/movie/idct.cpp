#include <cstdint>

#include "media/movie/reconstruction.h"

namespace movie {
namespace {

// 64-bit steps: hostile coefficients must not overflow; valid ones never leave 32 bits.
inline int64_t Div(int64_t z) { return (z + 128) / 256; }
inline int64_t Shr(int64_t z) { return (z + 128) >> 8; }

template <bool First>
inline void Pass(int64_t x0, int64_t x1, int64_t x2, int64_t x3, int64_t x4, int64_t x5, int64_t x6, int64_t x7,
                 int64_t* y)
{
  const int64_t a = x1 + x7, b = x1 - x7, c = x5 + x3, d = x5 - x3, s = a + c;
  const int64_t t1 = Div(473 * b - 196 * d) - s;
  const int64_t t2 = t1 - (First ? Shr((a - c) * 362) : Div((a - c) * 362));
  const int64_t e = x2 + x6, f = x0 + x4, g = x0 - x4;
  const int64_t t3 = Div((x2 - x6) * 362) - e;
  const int64_t p = f + e, r = f - e, h = t3 + g, k = g - t3;
  const int64_t t4 = -t2 - Div(196 * b + 473 * d);
  y[0] = p + s;
  y[1] = h + t1;
  y[2] = k - t2;
  y[3] = r - t4;
  y[4] = r + t4;
  y[5] = k + t2;
  y[6] = h - t1;
  y[7] = p - s;
}

}  // namespace

void IdctAan(const int32_t* in, int16_t* out)
{
  int64_t m[64];
  int64_t y[8];
  for (int c = 0; c < 8; ++c) {
    Pass<true>(in[c], in[8 + c], in[16 + c], in[24 + c], in[32 + c], in[40 + c], in[48 + c], in[56 + c], y);
    for (int r = 0; r < 8; ++r) m[r * 8 + c] = y[r];
  }
  for (int r = 0; r < 8; ++r) {
    const int64_t* x = m + r * 8;
    Pass<false>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], y);
    for (int c = 0; c < 8; ++c) out[r * 8 + c] = static_cast<int16_t>((y[c] + 128) / 256);
  }
}

}  // namespace movie
